"use strict";
// A 2D context that draws nothing and records every drawing call in canvas pixels (the current
// transform applied), so Node tests can ask what a renderer drew, where and in which colour.
//
//   const { recordingCanvas } = require("../displays/recording-context");
//   const canvas = recordingCanvas(480, 480);
//   renderer.render(canvas, record, "airbus");
//   canvas.ctx.texts()            // [{ text, x, y, size, fill, align, font }]
//   canvas.ctx.textAt("349")      // first text op with that string, or undefined
//   canvas.ctx.ops                // every op: text, fillRect, strokeRect, clearRect, stroke, fill

function mul(m, n) {
  return [
    m[0] * n[0] + m[2] * n[1],
    m[1] * n[0] + m[3] * n[1],
    m[0] * n[2] + m[2] * n[3],
    m[1] * n[2] + m[3] * n[3],
    m[0] * n[4] + m[2] * n[5] + m[4],
    m[1] * n[4] + m[3] * n[5] + m[5],
  ];
}

class RecordingContext {
  constructor(canvas) {
    this.canvas = canvas;
    this.ops = [];
    this._m = [1, 0, 0, 1, 0, 0];
    this._stack = [];
    this._path = [];
    this.fillStyle = "#000000";
    this.strokeStyle = "#000000";
    this.lineWidth = 1;
    this.font = "10px sans-serif";
    this.textAlign = "start";
    this.textBaseline = "alphabetic";
    this.globalAlpha = 1;
    this.lineCap = "butt";
    this.clipDepth = 0;
  }
  _pt(x, y) {
    const m = this._m;
    return [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
  }
  _scale() {
    const m = this._m;
    return Math.sqrt(Math.abs(m[0] * m[3] - m[1] * m[2]));
  }
  save() {
    this._stack.push({
      m: this._m.slice(), fillStyle: this.fillStyle, strokeStyle: this.strokeStyle, lineWidth: this.lineWidth,
      font: this.font, textAlign: this.textAlign, textBaseline: this.textBaseline, globalAlpha: this.globalAlpha,
      lineCap: this.lineCap, clipDepth: this.clipDepth,
    });
  }
  restore() {
    const s = this._stack.pop();
    if (!s) return;
    this._m = s.m;
    Object.assign(this, {
      fillStyle: s.fillStyle, strokeStyle: s.strokeStyle, lineWidth: s.lineWidth, font: s.font, textAlign: s.textAlign,
      textBaseline: s.textBaseline, globalAlpha: s.globalAlpha, lineCap: s.lineCap, clipDepth: s.clipDepth,
    });
  }
  setTransform(a, b, c, d, e, f) {
    this._m = [a, b, c, d, e, f];
  }
  resetTransform() {
    this._m = [1, 0, 0, 1, 0, 0];
  }
  transform(a, b, c, d, e, f) {
    this._m = mul(this._m, [a, b, c, d, e, f]);
  }
  translate(x, y) {
    this.transform(1, 0, 0, 1, x, y);
  }
  scale(x, y) {
    this.transform(x, 0, 0, y, 0, 0);
  }
  rotate(a) {
    const c = Math.cos(a);
    const s = Math.sin(a);
    this.transform(c, s, -s, c, 0, 0);
  }
  _rect(op, x, y, w, h, style) {
    const p = [this._pt(x, y), this._pt(x + w, y), this._pt(x + w, y + h), this._pt(x, y + h)];
    const xs = p.map((q) => q[0]);
    const ys = p.map((q) => q[1]);
    const x0 = Math.min(...xs);
    const y0 = Math.min(...ys);
    this.ops.push({
      op, x: x0, y: y0, w: Math.max(...xs) - x0, h: Math.max(...ys) - y0, style, alpha: this.globalAlpha,
      lineWidth: this.lineWidth * this._scale(), clip: this.clipDepth,
    });
  }
  fillRect(x, y, w, h) {
    this._rect("fillRect", x, y, w, h, this.fillStyle);
  }
  strokeRect(x, y, w, h) {
    this._rect("strokeRect", x, y, w, h, this.strokeStyle);
  }
  clearRect(x, y, w, h) {
    this._rect("clearRect", x, y, w, h, null);
  }
  beginPath() {
    this._path = [];
  }
  moveTo(x, y) {
    this._path.push({ k: "M", p: this._pt(x, y) });
  }
  lineTo(x, y) {
    this._path.push({ k: "L", p: this._pt(x, y) });
  }
  quadraticCurveTo(cx, cy, x, y) {
    this._path.push({ k: "Q", c: this._pt(cx, cy), p: this._pt(x, y) });
  }
  bezierCurveTo(c1x, c1y, c2x, c2y, x, y) {
    this._path.push({ k: "C", p: this._pt(x, y) });
  }
  arc(x, y, r, a0, a1) {
    this._path.push({ k: "A", c: this._pt(x, y), r: r * this._scale(), a0, a1, p: this._pt(x + r * Math.cos(a1), y + r * Math.sin(a1)) });
  }
  rect(x, y, w, h) {
    this.moveTo(x, y);
    this.lineTo(x + w, y);
    this.lineTo(x + w, y + h);
    this.lineTo(x, y + h);
    this._path.push({ k: "Z" });
  }
  closePath() {
    this._path.push({ k: "Z" });
  }
  _pathOp(op, style) {
    this.ops.push({
      op, style, alpha: this.globalAlpha, lineWidth: this.lineWidth * this._scale(), clip: this.clipDepth,
      segs: this._path.slice(), pts: this._path.filter((s) => s.p).map((s) => s.p),
    });
  }
  stroke() {
    this._pathOp("stroke", this.strokeStyle);
  }
  fill() {
    this._pathOp("fill", this.fillStyle);
  }
  clip() {
    this.clipDepth++;
    this.ops.push({ op: "clip", pts: this._path.filter((s) => s.p).map((s) => s.p), segs: this._path.slice() });
  }
  fillText(str, x, y) {
    const p = this._pt(x, y);
    const m = /(\d+(?:\.\d+)?)px/.exec(this.font);
    this.ops.push({
      op: "text", text: String(str), x: p[0], y: p[1], size: m ? Number(m[1]) * this._scale() : 0,
      fill: this.fillStyle, align: this.textAlign, baseline: this.textBaseline, font: this.font, alpha: this.globalAlpha,
      clip: this.clipDepth,
    });
  }
  strokeText(str, x, y) {
    this.fillText(str, x, y);
  }
  measureText(str) {
    return { width: String(str).length * 8 };
  }
  setLineDash() {}
  createLinearGradient() {
    return { addColorStop() {} };
  }
  // ---- queries
  texts() {
    return this.ops.filter((o) => o.op === "text");
  }
  textAt(str) {
    return this.texts().find((o) => o.text === str);
  }
  textsMatching(re) {
    return this.texts().filter((o) => re.test(o.text));
  }
  reset() {
    this.ops = [];
  }
}

function recordingCanvas(width, height, id) {
  const canvas = { width, height, id: id || "", style: {} };
  const ctx = new RecordingContext(canvas);
  canvas.ctx = ctx;
  canvas.getContext = () => ctx;
  return canvas;
}

module.exports = { RecordingContext, recordingCanvas };
