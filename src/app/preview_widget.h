#pragma once
// The 3-D preview: the sculpt mesh with its texture, unlit (or lit from the camera), nearest-texel
// filtering and alpha blending on a grey background, with the scene's axes.
// Left-drag orbits the camera round the sculpt; the wheel changes the focal
// length. Geometry arrives as plain arrays; GL resources live in the context.

#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QVector3D>
#include <memory>
#include <vector>

#include "model/preview_mesh.h"

namespace tornex {

class PreviewWidget : public QOpenGLWidget, protected QOpenGLFunctions {
  Q_OBJECT

 public:
  static constexpr float kInitialFocalLength = 100.0f;
  static constexpr float kMinFocalLength = 50.0f;
  static constexpr float kMaxFocalLength = 300.0f;

  explicit PreviewWidget(QWidget* parent = nullptr);
  ~PreviewWidget() override;

  // Takes a copy of the mesh's arrays; uploaded at the next paint.
  void setMesh(const PreviewMesh& mesh);
  // A texture picture as texture rows (RGBA8888, row 0 at the bottom).
  void setTextureImage(const QImage& image);
  void setZoomBase(double base) { zoomBase_ = base; }

  float focalLength() const { return focalLength_; }
  void setFocalLength(float f) {
    focalLength_ = f;
    update();
  }
  // Orbits the camera round its target: pitch and turn in degrees.
  void moveAroundTarget(double pitchDeg, double turnDeg);
  // Applies wheel notches (delta / 120) to the focal length within 50..300.
  void zoomByWheel(int angleDelta);
  QVector3D cameraPosition() const { return eye_; }
  QVector3D cameraTarget() const { return target_; }
  // The start camera: looking at the origin from 3 units, the initial focal length.
  void resetView();
  // Moves the camera along its line of sight so the whole mesh fits the panel.
  void frameMesh();
  // Lit from the camera (diffuse plus ambient, the texture multiplied in)
  // instead of the flat texture.
  void setShaded(bool on) {
    shaded_ = on;
    update();
  }
  bool shaded() const { return shaded_; }
  // Sculpt mesh coordinates to clip space for the current panel and camera.
  QMatrix4x4 meshToClip() const;
  int meshVertexCount() const { return vertexCount_; }
  int meshTriangleCount() const { return indexCount_ / 3; }
  bool hasPaintedFrame() const { return framesPainted_ > 0; }
  QSize textureSize() const { return texture_.size(); }
  const QImage& textureImage() const { return texture_; }

  // Frees every GL resource while its context is current and stops listening
  // to the context; safe to call twice. initializeGL makes them again.
  void releaseResources();

  // The shaders' sources, replaceable before the widget is first shown (tests
  // use a broken one to reach the failure path).
  void setShaderSources(const QString& vertex, const QString& fragment);
  // The shaders could not be built: the preview stays blank (grey).
  bool renderingFailed() const { return renderingFailed_; }

 signals:
  void firstFramePainted();
  // Once per widget, in words, when the shaders cannot be compiled or linked.
  void renderingFailure(const QString& message);

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  QMatrix4x4 viewProjection() const;
  float verticalFieldOfView(float aspect) const;
  bool buildProgram();
  void uploadPending();

  QString vertexSource_;
  QString fragmentSource_;
  bool renderingFailed_ = false;
  std::unique_ptr<QOpenGLShaderProgram> program_;
  QOpenGLBuffer vertexBuffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer texCoordBuffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer normalBuffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer indexBuffer_{QOpenGLBuffer::IndexBuffer};
  GLuint textureId_ = 0;

  PreviewMesh pendingMesh_;
  std::vector<float> normals_;
  bool meshDirty_ = false;
  QImage texture_;
  bool textureDirty_ = false;
  int vertexCount_ = 0;
  int indexCount_ = 0;

  QVector3D eye_{0, 0, 3};
  QVector3D up_{0, 1, 0};
  QVector3D target_{0, 0, 0};
  bool shaded_ = false;
  float focalLength_ = kInitialFocalLength;
  double zoomBase_ = 1.02;
  QPoint last_;
  int framesPainted_ = 0;
};

}  // namespace tornex
