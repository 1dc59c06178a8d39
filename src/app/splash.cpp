#include "app/splash.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <iterator>

namespace tornex {

QPixmap TSplashFrm::SplashPicture() {
  QPixmap pm(512, 256);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 256);
  sky.setColorAt(0, QColor(40, 48, 70));
  sky.setColorAt(1, QColor(10, 12, 20));
  p.fillRect(pm.rect(), sky);

  // A turned vase: its profile mirrored about the axis, with a few rings.
  QPainterPath profile;
  const QPointF points[] = {{0, 200}, {34, 196}, {46, 160}, {30, 120}, {22, 90}, {36, 56}, {0, 52}};
  profile.moveTo(400 + points[0].x(), points[0].y());
  for (const QPointF& q : points) profile.lineTo(400 + q.x(), q.y());
  for (int i = int(std::size(points)) - 1; i >= 0; --i) profile.lineTo(400 - points[i].x(), points[i].y());
  QLinearGradient metal(360, 0, 440, 0);
  metal.setColorAt(0, QColor(120, 60, 20));
  metal.setColorAt(0.4, QColor(250, 210, 150));
  metal.setColorAt(1, QColor(110, 50, 15));
  p.setPen(QPen(QColor(60, 30, 10), 1.5));
  p.setBrush(metal);
  p.drawPath(profile);
  p.setPen(QPen(QColor(60, 30, 10, 120), 1));
  for (const QPointF& q : points)
    if (q.x() > 0) p.drawLine(QPointF(400 - q.x(), q.y()), QPointF(400 + q.x(), q.y()));

  QFont title("DejaVu Sans", 34, QFont::Bold);
  p.setFont(title);
  p.setPen(QColor(240, 240, 250));
  p.drawText(QRect(24, 70, 340, 60), Qt::AlignLeft | Qt::AlignVCenter, "TORNEX PRO");
  QFont sub("DejaVu Sans", 12);
  p.setFont(sub);
  p.setPen(QColor(180, 190, 220));
  p.drawText(QRect(26, 130, 340, 30), Qt::AlignLeft | Qt::AlignVCenter, "- Sculpted Prim Previewer -");
  p.drawText(QRect(26, 210, 340, 24), Qt::AlignLeft | Qt::AlignVCenter, "ORVEL PROJECT");
  return pm;
}

TSplashFrm::TSplashFrm() : QSplashScreen(SplashPicture()) {
  setObjectName("SplashFrm");
  setAttribute(Qt::WA_DeleteOnClose);
}

TSplashFrm* TSplashFrm::showNow() {
  auto* splash = new TSplashFrm;
  splash->show();
  splash->repaint();
  QApplication::processEvents();
  return splash;
}

bool TSplashFrm::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) close();
  return QSplashScreen::event(e);
}

}  // namespace tornex
