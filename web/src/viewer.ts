// The 3-D preview: one mesh from the core's plain arrays, its open edges as red lines, an orbit camera
// around a target (z up, as in-world). Setters only ask for a frame; drawing happens in one place.
// The core's preview vertices are the grid's points as (-x, y, -z), the desktop scene's frame; the
// viewer turns them back (half a turn about y) so the sculpt stands upright here.
import type { PreviewArrays } from "./core";

type Vec3 = [number, number, number];
type Mat4 = Float32Array;

const kFov = (40 * Math.PI) / 180;
const kBackground: [number, number, number] = [0.5, 0.5, 0.5];
const kUnitBoxRadius = Math.sqrt(3); // a sculpt's whole range: the box from -1 to 1

const kMeshVertex = `#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 normal;
uniform mat4 mvp;
out vec2 vUv;
out vec3 vNormal;
void main() {
  vUv = uv;
  vNormal = normal;
  gl_Position = mvp * vec4(position, 1.0);
}`;

// Without a texture, a checker tinted by the texture coordinates shows both the shape and the UV layout.
const kMeshFragment = `#version 300 es
precision highp float;
in vec2 vUv;
in vec3 vNormal;
uniform sampler2D tex;
uniform bool hasTexture;
uniform bool shaded;
uniform vec3 toEye;
out vec4 color;
void main() {
  vec4 c;
  if (hasTexture) {
    c = texture(tex, vUv);
  } else {
    float check = mod(floor(vUv.x * 8.0) + floor(vUv.y * 8.0), 2.0);
    c = vec4(mix(vec3(0.25 + 0.6 * vUv.x, 0.25 + 0.6 * vUv.y, 0.85), vec3(0.95), 0.45 * check), 1.0);
  }
  if (shaded) {
    float facing = length(vNormal) > 0.0 ? abs(dot(normalize(vNormal), toEye)) : 1.0;
    c.rgb *= 0.3 + 0.7 * facing;
  }
  color = c;
}`;

const kLineVertex = `#version 300 es
layout(location = 0) in vec3 position;
uniform mat4 mvp;
void main() { gl_Position = mvp * vec4(position, 1.0); }`;

const kLineFragment = `#version 300 es
precision highp float;
out vec4 color;
void main() { color = vec4(1.0, 0.0, 0.0, 1.0); }`;

interface Camera {
  yaw: number;
  pitch: number;
  distance: number;
  target: Vec3;
}

export class Viewer {
  private readonly gl: WebGL2RenderingContext;
  private readonly meshProgram: WebGLProgram;
  private readonly lineProgram: WebGLProgram;
  private readonly meshVao: WebGLVertexArrayObject;
  private readonly lineVao: WebGLVertexArrayObject;
  private readonly buffers: WebGLBuffer[];
  private texture: WebGLTexture | null = null;
  private indexCount = 0;
  private edgeVertexCount = 0;
  private bounds: { min: Vec3; max: Vec3 } | null = null;
  private shaded = true;
  private camera: Camera = defaultCamera();
  private frameRequested = false;
  private readonly pointers = new Map<number, { x: number; y: number }>();

  constructor(private readonly canvas: HTMLCanvasElement) {
    const gl = canvas.getContext("webgl2", { antialias: true, alpha: false });
    if (!gl) throw new Error("This browser has no WebGL2, which the 3-D preview needs.");
    this.gl = gl;
    this.meshProgram = link(gl, kMeshVertex, kMeshFragment);
    this.lineProgram = link(gl, kLineVertex, kLineFragment);
    this.buffers = [0, 1, 2, 3, 4].map(() => gl.createBuffer()!);
    this.meshVao = gl.createVertexArray()!;
    this.lineVao = gl.createVertexArray()!;
    this.bindAttributes();
    this.listen();
    new ResizeObserver(() => this.requestFrame()).observe(canvas);
    this.requestFrame();
  }

  setMesh(arrays: PreviewArrays | null): void {
    const gl = this.gl;
    const [positions, uvs, normals, indices, edges] = this.buffers;
    const upload = (target: number, buffer: WebGLBuffer, data: ArrayBufferView) => {
      gl.bindBuffer(target, buffer);
      gl.bufferData(target, data, gl.STATIC_DRAW);
    };
    gl.bindVertexArray(null);
    const points = gridFrame(arrays?.positions);
    upload(gl.ARRAY_BUFFER, positions!, points);
    upload(gl.ARRAY_BUFFER, uvs!, arrays?.uvs ?? new Float32Array());
    upload(gl.ARRAY_BUFFER, normals!, gridFrame(arrays?.normals));
    upload(gl.ELEMENT_ARRAY_BUFFER, indices!, arrays?.indices ?? new Uint32Array());
    upload(gl.ARRAY_BUFFER, edges!, gridFrame(arrays?.edges));
    this.indexCount = arrays?.indices.length ?? 0;
    this.edgeVertexCount = (arrays?.edges.length ?? 0) / 3;
    this.bounds = boundsOf(points);
    this.requestFrame();
  }

  // Shown with nearest filtering, as the texture's own pixels; null goes back to the checker.
  setTexture(picture: ImageBitmap | null): void {
    const gl = this.gl;
    if (this.texture) gl.deleteTexture(this.texture);
    this.texture = null;
    if (picture) {
      this.texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, this.texture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, picture);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
    }
    this.requestFrame();
  }

  setShaded(shaded: boolean): void {
    this.shaded = shaded;
    this.requestFrame();
  }

  resetView(): void {
    this.camera = defaultCamera();
    this.requestFrame();
  }

  // Looks at the centre of the sculpt's bounding box from the current direction, far enough back that the
  // box's bounding sphere fits the narrower of the two fields of view.
  frameSculpt(): void {
    if (!this.bounds) return;
    const { min, max } = this.bounds;
    const centre: Vec3 = [(min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2];
    const radius = Math.max(1e-3, Math.hypot(max[0] - min[0], max[1] - min[1], max[2] - min[2]) / 2);
    this.camera = { ...this.camera, target: centre, distance: this.fittingDistance(radius) };
    this.requestFrame();
  }

  private fittingDistance(radius: number): number {
    const aspect = this.canvas.clientWidth / Math.max(1, this.canvas.clientHeight);
    const halfFov = Math.min(kFov / 2, Math.atan(Math.tan(kFov / 2) * aspect));
    return (radius / Math.sin(halfFov)) * 1.05;
  }

  private requestFrame(): void {
    if (this.frameRequested) return;
    this.frameRequested = true;
    requestAnimationFrame(() => {
      this.frameRequested = false;
      this.draw();
    });
  }

  private draw(): void {
    const gl = this.gl;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    gl.viewport(0, 0, width, height);
    gl.clearColor(...kBackground, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    if (this.indexCount === 0) return;

    const { eye, mvp } = this.matrices(width / height);
    const toEye = normalize(sub(eye, this.camera.target));
    gl.enable(gl.DEPTH_TEST);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
    // The mesh steps back a little so the edge lines on its border stay visible.
    gl.enable(gl.POLYGON_OFFSET_FILL);
    gl.polygonOffset(1, 1);

    gl.useProgram(this.meshProgram);
    gl.uniformMatrix4fv(gl.getUniformLocation(this.meshProgram, "mvp"), false, mvp);
    gl.uniform3fv(gl.getUniformLocation(this.meshProgram, "toEye"), toEye);
    gl.uniform1i(gl.getUniformLocation(this.meshProgram, "hasTexture"), this.texture ? 1 : 0);
    gl.uniform1i(gl.getUniformLocation(this.meshProgram, "shaded"), this.shaded ? 1 : 0);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, this.texture);
    gl.uniform1i(gl.getUniformLocation(this.meshProgram, "tex"), 0);
    gl.bindVertexArray(this.meshVao);
    gl.drawElements(gl.TRIANGLES, this.indexCount, gl.UNSIGNED_INT, 0);

    if (this.edgeVertexCount > 0) {
      gl.useProgram(this.lineProgram);
      gl.uniformMatrix4fv(gl.getUniformLocation(this.lineProgram, "mvp"), false, mvp);
      gl.bindVertexArray(this.lineVao);
      gl.drawArrays(gl.LINES, 0, this.edgeVertexCount);
    }
    gl.bindVertexArray(null);
  }

  private matrices(aspect: number): { eye: Vec3; mvp: Mat4 } {
    const { yaw, pitch, distance, target } = this.camera;
    const eye: Vec3 = [
      target[0] + distance * Math.cos(pitch) * Math.cos(yaw),
      target[1] + distance * Math.cos(pitch) * Math.sin(yaw),
      target[2] + distance * Math.sin(pitch),
    ];
    const projection = perspective(kFov, aspect, distance / 100, distance * 10);
    return { eye, mvp: multiply(projection, lookAt(eye, target, [0, 0, 1])) };
  }

  private bindAttributes(): void {
    const gl = this.gl;
    const [positions, uvs, normals, indices, edges] = this.buffers;
    const attribute = (location: number, buffer: WebGLBuffer, size: number) => {
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.enableVertexAttribArray(location);
      gl.vertexAttribPointer(location, size, gl.FLOAT, false, 0, 0);
    };
    gl.bindVertexArray(this.meshVao);
    attribute(0, positions!, 3);
    attribute(1, uvs!, 2);
    attribute(2, normals!, 3);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indices!);
    gl.bindVertexArray(this.lineVao);
    attribute(0, edges!, 3);
    gl.bindVertexArray(null);
  }

  // Pointer events serve mouse and touch alike: one pointer orbits, two pinch, the wheel zooms.
  private listen(): void {
    const canvas = this.canvas;
    canvas.addEventListener("pointerdown", (event) => {
      canvas.setPointerCapture(event.pointerId);
      this.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    });
    canvas.addEventListener("pointermove", (event) => {
      const last = this.pointers.get(event.pointerId);
      if (!last) return;
      const spreadBefore = this.pinchSpread();
      this.pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      if (this.pointers.size === 1) {
        this.orbit(event.clientX - last.x, event.clientY - last.y);
      } else if (this.pointers.size === 2 && spreadBefore > 0) {
        this.zoom(spreadBefore / Math.max(1, this.pinchSpread()));
      }
    });
    const release = (event: PointerEvent) => this.pointers.delete(event.pointerId);
    canvas.addEventListener("pointerup", release);
    canvas.addEventListener("pointercancel", release);
    canvas.addEventListener(
      "wheel",
      (event) => {
        event.preventDefault();
        this.zoom(Math.exp(event.deltaY * 0.001));
      },
      { passive: false },
    );
  }

  private pinchSpread(): number {
    if (this.pointers.size !== 2) return 0;
    const [a, b] = [...this.pointers.values()];
    return Math.hypot(a!.x - b!.x, a!.y - b!.y);
  }

  private orbit(dx: number, dy: number): void {
    const limit = Math.PI / 2 - 0.01;
    this.camera.yaw -= dx * 0.01;
    this.camera.pitch = Math.min(limit, Math.max(-limit, this.camera.pitch + dy * 0.01));
    this.requestFrame();
  }

  private zoom(factor: number): void {
    this.camera.distance = Math.min(1000, Math.max(0.01, this.camera.distance * factor));
    this.requestFrame();
  }
}

function defaultCamera(): Camera {
  const distance = (kUnitBoxRadius / Math.sin(kFov / 2)) * 1.05;
  return { yaw: -Math.PI / 2 + 0.5, pitch: 0.35, distance, target: [0, 0, 0] };
}

// xyz triples from the desktop scene's frame back to the grid's: x and z change sign.
function gridFrame(xyz: Float32Array | undefined): Float32Array {
  const out = new Float32Array(xyz ?? []);
  for (let i = 0; i + 2 < out.length; i += 3) {
    out[i] = -out[i]!;
    out[i + 2] = -out[i + 2]!;
  }
  return out;
}

function boundsOf(positions: Float32Array): { min: Vec3; max: Vec3 } | null {
  if (positions.length < 3) return null;
  const min: Vec3 = [Infinity, Infinity, Infinity];
  const max: Vec3 = [-Infinity, -Infinity, -Infinity];
  for (let i = 0; i + 2 < positions.length; i += 3) {
    for (let axis = 0; axis < 3; axis++) {
      const value = positions[i + axis]!;
      if (value < min[axis]!) min[axis] = value;
      if (value > max[axis]!) max[axis] = value;
    }
  }
  return { min, max };
}

function link(gl: WebGL2RenderingContext, vertexSource: string, fragmentSource: string): WebGLProgram {
  const program = gl.createProgram()!;
  for (const [type, source] of [
    [gl.VERTEX_SHADER, vertexSource],
    [gl.FRAGMENT_SHADER, fragmentSource],
  ] as const) {
    const shader = gl.createShader(type)!;
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader) ?? "");
    gl.attachShader(program, shader);
  }
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program) ?? "");
  return program;
}

function sub(a: Vec3, b: Vec3): Vec3 {
  return [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
}

function cross(a: Vec3, b: Vec3): Vec3 {
  return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
}

function dot(a: Vec3, b: Vec3): number {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

function normalize(a: Vec3): Vec3 {
  const length = Math.hypot(...a) || 1;
  return [a[0] / length, a[1] / length, a[2] / length];
}

// Column-major, as WebGL reads uniforms.
function perspective(fov: number, aspect: number, near: number, far: number): Mat4 {
  const f = 1 / Math.tan(fov / 2);
  const m = new Float32Array(16);
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (far + near) / (near - far);
  m[11] = -1;
  m[14] = (2 * far * near) / (near - far);
  return m;
}

function lookAt(eye: Vec3, target: Vec3, up: Vec3): Mat4 {
  const z = normalize(sub(eye, target));
  const x = normalize(cross(up, z));
  const y = cross(z, x);
  // prettier-ignore
  return new Float32Array([
    x[0], y[0], z[0], 0,
    x[1], y[1], z[1], 0,
    x[2], y[2], z[2], 0,
    -dot(x, eye), -dot(y, eye), -dot(z, eye), 1,
  ]);
}

function multiply(a: Mat4, b: Mat4): Mat4 {
  const m = new Float32Array(16);
  for (let column = 0; column < 4; column++) {
    for (let row = 0; row < 4; row++) {
      let sum = 0;
      for (let k = 0; k < 4; k++) sum += a[k * 4 + row]! * b[column * 4 + k]!;
      m[column * 4 + row] = sum;
    }
  }
  return m;
}
