#include "app/num_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace tornex {

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent), digits_(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this)) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setNumOnly(true);
}

// A validator rather than a key filter, so that pasted text is held to digits too.
void TNumEdit::setNumOnly(bool on) {
  if (on == numOnly_) return;
  numOnly_ = on;
  setValidator(on ? digits_ : nullptr);
}

}  // namespace tornex
