// The 3-D preview's life: made and destroyed with and without a frame, and a
// driver that refuses the shaders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "window_fixture.h"

namespace tornex {
namespace {

// A fragment shader no GLSL compiler accepts.
const char* const kBrokenFragmentShader = "void main() { this is not GLSL; }";
const char* const kPlainVertexShader =
    "attribute vec3 position; void main() { gl_Position = vec4(position, 1.0); }";

using PreviewLifetimeTest = WindowTest;

// The window's context outlives the preview's own destructor; nothing may
// reach the half-destroyed widget (the sanitizer build checks this).
TEST_F(PreviewLifetimeTest, WindowsAreMadeShownAndDestroyed) {
  {
    MainWindow hidden;  // never shown: no GL context at all
    EXPECT_EQ(hidden.page(), 0);
  }
  for (int round = 0; round < 2; ++round) {
    MainWindow* w = start();
    EXPECT_TRUE(w->preview()->hasPaintedFrame());
    EXPECT_FALSE(w->preview()->renderingFailed());
    w_.reset();  // destroyed while shown
  }
  MainWindow* w = start();
  w->close();  // closing frees the GL resources first; the destructor then finds none
  w_.reset();
}

TEST_F(PreviewLifetimeTest, StandalonePreviewSurvivesReparenting) {
  auto top = std::make_unique<QWidget>();
  auto* preview = new PreviewWidget(top.get());
  preview->resize(200, 200);
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview->hasPaintedFrame(); }, 5000));
  // A new top-level window gives the widget a new context: the old one goes away first.
  auto other = std::make_unique<QWidget>();
  QSignalSpy frames(preview, &QOpenGLWidget::frameSwapped);
  preview->setParent(other.get());
  other->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
  preview->show();
  preview->update();
  // The resources were made again in the new context and frames follow.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() > 0; }, 5000));
  EXPECT_FALSE(preview->renderingFailed());
  top.reset();
  other.reset();
}

TEST_F(PreviewLifetimeTest, FailedShadersGiveABlankPreviewAndOneMessage) {
  PreviewWidget preview;
  preview.setShaderSources(kPlainVertexShader, kBrokenFragmentShader);
  QSignalSpy failures(&preview, &PreviewWidget::renderingFailure);
  preview.resize(120, 90);
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() > 0; }, 5000));
  EXPECT_TRUE(preview.renderingFailed());
  EXPECT_TRUE(failures.first().first().toString().contains("shaders failed"));
  // Three more frames, each waited for.
  QSignalSpy frames(&preview, &QOpenGLWidget::frameSwapped);
  for (int k = 1; k <= 3; ++k) {
    preview.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() >= k; }, 5000)) << k;
  }
  EXPECT_EQ(failures.count(), 1);  // said once, not on every frame
  EXPECT_FALSE(preview.hasPaintedFrame());
  // Blank: only the grey background, no mesh and no axes.
  const QImage frame = preview.grabFramebuffer();
  ASSERT_FALSE(frame.isNull());
  for (int y = 0; y < frame.height(); y += 7)
    for (int x = 0; x < frame.width(); x += 7)
      ASSERT_EQ(frame.pixel(x, y), qRgb(128, 128, 128)) << x << "," << y;
}

TEST_F(PreviewLifetimeTest, TheWindowSaysWhyThePreviewIsBlank) {
  QStringList messages;
  w_ = std::make_unique<MainWindow>();
  w_->messageSink = [&](const QString& m) { messages << m; };
  w_->preview()->setShaderSources(kPlainVertexShader, kBrokenFragmentShader);
  w_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().contains("3-D preview")) << messages.first().toStdString();
  // The editing side goes on working.
  action("ShapeCone")->trigger();
  EXPECT_EQ(messages.size(), 1);
}

}  // namespace
}  // namespace tornex
