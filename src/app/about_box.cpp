#include "app/about_box.h"

#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QVBoxLayout>

#include "app/plugins.h"

#ifndef TORNEX_VERSION
#define TORNEX_VERSION ""
#endif

namespace tornex {

namespace {

// The maker's web site, shown as the link at the bottom of the box.
constexpr const char* kMakerAddress = "https://orvel-project.example/";

// The program's icon: a shaded sculpted ball with its grid lines.
QPixmap ProgramIconPicture() {
  QPixmap pm(64, 64);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient shade(QPointF(24, 22), 40);
  shade.setColorAt(0, QColor(250, 220, 160));
  shade.setColorAt(1, QColor(150, 70, 20));
  p.setBrush(shade);
  p.setPen(QPen(QColor(90, 40, 10), 1.5));
  p.drawEllipse(QRectF(4, 4, 56, 56));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(90, 40, 10, 140), 1));
  for (int i = 1; i < 4; ++i) {
    const double w = 56.0 * i / 4;
    p.drawEllipse(QRectF(32 - w / 2, 4, w, 56));
    p.drawLine(QPointF(4 + 4 * i, 4 + 14 * i), QPointF(60 - 4 * i, 4 + 14 * i));
  }
  return pm;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

QString TAboutBox::ProductText() {
  const QString version = QStringLiteral(TORNEX_VERSION);
  return version.isEmpty() ? QStringLiteral("TORNEX PRO") : QStringLiteral("TORNEX PRO Ver.") + version;
}

QString TAboutBox::PluginFoldersText(const QStringList& folders) {
  QString text = QStringLiteral("Plug-ins (*.plg) are looked up in:");
  for (const QString& f : folders) text += QStringLiteral("\n  ") + QDir::toNativeSeparators(f);
  return text;
}

std::vector<LibraryCredit> TAboutBox::Credits() {
  std::vector<LibraryCredit> all = {
      {"Qt", qVersion(), "LGPL-3.0", "the window, its dialogs and the 3-D preview"}};
  for (LibraryCredit& c : CoreLibraryCredits()) all.push_back(std::move(c));
  return all;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("Version Infomation");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);

  auto* icon = MakeLabel(panel, "ProgramIcon", QString());
  icon->setPixmap(ProgramIconPicture());
  icon->setFixedSize(64, 64);
  icon->setScaledContents(true);
  auto* product = MakeLabel(panel, "ProductName", ProductText());
  QFont big = product->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  product->setFont(big);
  auto* product2 = MakeLabel(panel, "ProductName2", "- Sculpted Prim Previewer -");

  // The libraries the program ships, one line each with its licence; what it
  // is used for in the line's tool tip.
  std::vector<QLabel*> credits;
  for (const LibraryCredit& c : Credits()) {
    QString text = QString::fromStdString(c.Name);
    if (!c.Version.empty()) text += " " + QString::fromStdString(c.Version);
    text += " (" + QString::fromStdString(c.Licence) + ")";
    const QByteArray name = "Label" + QByteArray::number(int(credits.size()) + 1);
    credits.push_back(MakeLabel(panel, name.constData(), text));
    credits.back()->setToolTip(QString::fromStdString(CreditLine(c)));
  }
  auto* maker = MakeLabel(panel, "Copyright", "ORVEL PROJECT");
  auto* comments =
      MakeLabel(panel, "Comments", "Produced by ORVEL PROJECT for the builders of sculpted prims.");
  comments->setWordWrap(true);
  // Where a user puts a plug-in: the folders in the order they are searched.
  auto* pluginFolders = MakeLabel(panel, "PluginFolders", PluginFoldersText(PluginHost::SearchFolders()));
  pluginFolders->setTextInteractionFlags(Qt::TextSelectableByMouse);

  link_ = MakeLabel(panel, "L1", kMakerAddress);
  QPalette blue = link_->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  link_->setPalette(blue);
  QFont underlined = link_->font();
  underlined.setUnderline(true);
  link_->setFont(underlined);
  link_->setCursor(Qt::PointingHandCursor);
  link_->installEventFilter(this);

  auto* head = new QHBoxLayout;
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->addWidget(product);
  names->addWidget(product2);
  names->addStretch(1);
  head->addLayout(names, 1);
  auto* inside = new QVBoxLayout(panel);
  inside->addLayout(head);
  for (QLabel* l : credits) inside->addWidget(l);
  for (QLabel* l : {maker, comments, pluginFolders, link_}) inside->addWidget(l);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(panel);
  outer->addWidget(ok, 0, Qt::AlignHCenter);
  // The layout fixes the size once the fonts are known, so no credits line is cut.
  panel->setMinimumSize(310 - 2 * outer->contentsMargins().left(), 150);
  outer->setSizeConstraint(QLayout::SetFixedSize);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* e) {
  if (watched == link_ && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    openUrl(QUrl(link_->text()));
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

// The box is centred on the screen, not on the window that opens it.
void TAboutBox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

}  // namespace tornex
