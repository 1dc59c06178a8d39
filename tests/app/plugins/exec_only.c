/* Exports PluginExec but no PluginName: the host must not accept it. */
#include "tornex/plugin.h"

uint8_t PluginExec(void* host, TSPCtrlState* state) {
  (void)host;
  state->AR = 5;
  return 1;
}
