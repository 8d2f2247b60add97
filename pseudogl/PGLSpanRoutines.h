#pragma once
#include "pseudogl/PGLRasterizer.h"

// The per-pixel loops. The lane-based ones work on 16-bit lanes per colour channel with
// multiply-high products; their arithmetic decides the picture bit for bit.
void SpanFillSolid(PGLSpan* span, const PGLRenderState* state);
void SpanFillTextured(PGLSpan* span, const PGLRenderState* state);
void SpanFillTexturedPerspective(PGLSpan* span, const PGLRenderState* state);
void SpanFillTexturedDepth(PGLSpan* span, const PGLRenderState* state);
void SpanFillTexturedDepthPerspective(PGLSpan* span, const PGLRenderState* state);
void SpanFillMultiTexturedDepth(PGLSpan* span, const PGLRenderState* state);
void SpanFillMultiTexturedDepthPerspective(PGLSpan* span, const PGLRenderState* state);
// Byte-wise fallback for every other state combination; advances the span's own fields.
void SpanFillGeneral(PGLSpan* span, const PGLRenderState* state);
