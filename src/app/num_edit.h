#pragma once
// TNumEdit: a one-line field for whole numbers. With NumOnly (the default) it
// takes digits only, typed or pasted; its text is right-aligned unless told otherwise.

#include <QLineEdit>

class QValidator;

namespace tornex {

class TNumEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
  Q_PROPERTY(bool NumOnly READ numOnly WRITE setNumOnly)

 public:
  explicit TNumEdit(QWidget* parent = nullptr);

  bool numOnly() const { return numOnly_; }
  void setNumOnly(bool on);

 private:
  bool numOnly_ = false;
  QValidator* digits_;
};

}  // namespace tornex
