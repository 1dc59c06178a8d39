/* Compiled as C11 by the build: the plug-in header must stay valid C. */
#include "tornex/plugin.h"

static uint8_t Exec(void* host, TSPCtrlState* state) {
  (void)host;
  state->CP[0][0].X = 0.0f;
  return 1;
}

TPluginExecFunc tornex_plugin_header_check = Exec;
