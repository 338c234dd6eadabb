/*
 * Compiles and links GLSL source pairs into programs that ShaderProgram owns, and holds the source
 * text of the mesh, sky, particle and overlay shaders. The texts carry no version line, because
 * compile puts the platform's one in front. Bodies that read mesh or instance attributes go
 * through meshVertex first, which adds the input declarations. A failed build hands back a
 * one-line message with the shader's name and the stage, and leaves no GL objects behind.
 * Building, assigning over and destroying a live program all call GL, so the context must be
 * current.
 */
#include "platform/render/Shaders.h"

#include <string>

#include <epoxy/gl.h>

namespace tv {

namespace {

#ifdef TARVOLIN_GLES
// GLSL wants the version directive before any other code, so it is kept out of the sources.
// Whatever they use has to exist in both dialects.
constexpr const char* kVersion = "#version 300 es\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif

// Cuts a driver log to its first line for the error message. Trailing newlines and spaces go
// first; a log with nothing else in it gives an empty string.
std::string firstLine(std::string log) {
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r' || log.back() == ' ')) log.pop_back();
    size_t nl = log.find('\n');
    return nl == std::string::npos ? log : log.substr(0, nl);
}

// Returns a shader object that the caller must delete. On failure the object is deleted here,
// after its log has been read.
Result<GLuint> compile(GLenum stage, std::string_view source) {
    std::string text = std::string(kVersion) + std::string(source);
    // Points into text, which has to stay alive until glShaderSource has copied it.
    const char* src = text.c_str();
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the closing zero and may be 0, so at least one byte is kept.
    // Passing c_str() on to firstLine then stops at that zero and leaves it out of the message.
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    return fail(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + firstLine(log.c_str()));
}

}  // namespace

// An id of 0 means no program is held, as after a move.
ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// Frees the program held so far, then takes over the other's id and zeroes it, so that only one
// destructor deletes it. Without the self check, assigning an object to itself would delete its
// own program.
ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// Compiles both stages, links them and wraps the result. Each early return first deletes what was
// made up to that point. Defines that choose a variant have to be in the text passed in, ahead of
// the #ifndef blocks that set the defaults.
Result<ShaderProgram> ShaderProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment) {
    auto vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return fail(std::string(name) + " shader, " + vs.error().text());
    auto fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        // The vertex stage compiled, so it would leak if this return left it behind.
        glDeleteShader(*vs);
        return fail(std::string(name) + " shader, " + fs.error().text());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *vs);
    glAttachShader(p, *fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion and frees it along with the program, so this
    // is right whether or not the link worked.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        glDeleteProgram(p);
        return fail(std::string(name) + " shader, link: " + firstLine(log.c_str()));
    }
    ShaderProgram prog;
    prog.id_ = p;
    return prog;
}

// Gives -1 for a name the linked program doesn't use, such as the shadow map in a build without
// shadow taps. GL ignores uniform values set at -1, so one set of calls can serve every variant.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

namespace shaders {

// Mesh attributes 0..2 (MeshVertex) and per-instance attributes 3..8 (InstanceData: model
// matrix columns, colour, uv transform), shared by every 3D shader; unused ones cost nothing.
const char* const kMeshInputs = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUVTransform;
)";

const char* const kLitVertex = R"(
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform float uShadowNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vShadowCoord;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Cofactor columns: the inverse transpose up to scale, so non-uniform scale keeps normals
    // right; the determinant's sign turns them back for mirrored parts.
    vec3 c0 = aModel0.xyz, c1 = aModel1.xyz, c2 = aModel2.xyz;
    vec3 n = cross(c1, c2) * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z;
    n = normalize(n) * sign(dot(c0, cross(c1, c2)));
    vWorldPos = world.xyz;
    vNormal = n;
    vUV = aUV * aUVTransform.xy + aUVTransform.zw;
    vColor = aColor;
    vec4 sp = uShadowViewProj * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    vShadowCoord = sp.xyz / sp.w * 0.5 + 0.5;
    gl_Position = uViewProj * world;
}
)";

// Lighting and fog are worked out in linear light and turned to sRGB at the end. Only the vertex
// colour goes through toLinear; outside ground mode the texture sample must already be linear.
// Each wave lies in 0..1, so drift lies in -1..1 and ground brightness in 0.82..1.18. Three lit
// taps of nine give a visibility of 0.33, and near the map's border this fades to fully lit, so
// shadows don't end in a hard line. With fog from 50 to 150 metres, a point at 100 is half fog.
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vShadowCoord;
uniform sampler2D uAlbedo;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uSunDir;       // the way the light travels
uniform vec3 uSunColor;     // linear, times intensity; black without a sun
uniform vec3 uAmbientSky;   // linear, times intensity
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;     // linear
uniform vec2 uFogRange;     // start, end in metres; start >= end means no fog
layout(location = 0) out vec4 oColor;

// Each quality level and surface kind gets its own build of this shader (litDefines): a
// software renderer runs both sides of every branch, so a uniform switch would make every
// pixel pay for the ground blend and the shadow taps whether it uses them or not.
//   GROUND   0 not ground; 1 low, 2 medium, 3 high quality (groundAlbedo)
//   SHADOWS  1 when this frame has a shadow map
#ifndef GROUND
#define GROUND 0
#endif
#ifndef SHADOWS
#define SHADOWS 1
#endif

vec3 toLinear(vec3 c) { return pow(c, vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }

// Ground textures are stored as authored (sRGB) and squared here (gamma 2). High quality
// blends a second sample, turned and scaled by an odd factor; medium and high drift the
// brightness across the field with two crossing smoothed triangle waves of the world position
// (a software renderer pays far more for sines); low reads only the texture's smallest mip
// level, its average colour, for the price of an untextured surface.
float wave(float x) {
    float t = abs(fract(x) - 0.5) * 2.0;
    return t * t * (3.0 - 2.0 * t);
}
vec4 groundAlbedo(vec2 uv) {
#if GROUND == 1
    vec4 m = textureLod(uAlbedo, uv, 12.0);
    return vec4(m.rgb * m.rgb, m.a);
#else
    vec4 a = texture(uAlbedo, uv);
#if GROUND > 2
    a.rgb = mix(a.rgb, texture(uAlbedo, mat2(0.8, -0.6, 0.6, 0.8) * uv * 0.43 + vec2(0.31, 0.67)).rgb, 0.45);
#endif
    vec2 w = vWorldPos.xz;
    float drift = wave(w.x * 0.0071 + w.y * 0.0023) + wave(w.y * 0.0083 - w.x * 0.0031) - 1.0;
    return vec4(a.rgb * a.rgb * (1.0 + 0.18 * drift), a.a);
#endif
}

float sunVisibility() {
#if !SHADOWS
    return 1.0;
#else
    vec3 p = vShadowCoord;
    if (p.z >= 1.0) return 1.0;
    vec2 edge = abs(p.xy * 2.0 - 1.0);
    float fade = smoothstep(0.85, 1.0, max(edge.x, edge.y));
    if (fade >= 1.0) return 1.0;
    // 3x3 taps, each a hardware 2x2 compare: soft edges at one texel's cost of blur.
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
    return mix(lit / 9.0, 1.0, fade);
#endif
}

void main() {
#if GROUND > 0
    vec4 tex = groundAlbedo(vUV);
#else
    vec4 tex = texture(uAlbedo, vUV);
#endif
    vec3 albedo = toLinear(vColor.rgb) * tex.rgb;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float facing = dot(n, -uSunDir);
    float sun = max(facing, 0.0) * (facing > 0.0 ? sunVisibility() : 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 color = albedo * (uSunColor * sun + ambient);
    if (uFogRange.y > uFogRange.x) {
        float d = length(vWorldPos - uCameraPos);
        color = mix(color, uFogColor, clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0));
    }
    oColor = vec4(toSrgb(color), vColor.a * tex.a);
}
)";

// Takes the same mesh and instance inputs as the lit shader but needs only uViewProj, with no
// texture, light or shadow.
const char* const kPlainVertex = R"(
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// The colour goes out unconverted, since instance colours are already sRGB, which is also what the
// lit shader writes.
const char* const kPlainFragment = R"(
precision highp float;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

// Places vertices just as the other mesh shaders do. For shadows to line up, uViewProj here must
// be the matrix the lit shader gets as uShadowViewProj.
const char* const kDepthVertex = R"(
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Writes no colour; the depth is still stored by the fixed depth stage.
const char* const kDepthFragment = R"(
precision highp float;
void main() {}
)";

// One triangle over the whole screen at the far plane; drawn after the opaque parts so only
// uncovered pixels pay for it.
const char* const kSkyVertex = R"(
precision highp float;
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;      // sRGB
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunGlow;     // sRGB, black without a sun
uniform float uCloudCover;  // 0 clear .. 1 overcast
uniform sampler2D uClouds;  // tiling cloud cover, brightness = cover
layout(location = 0) out vec4 oColor;

// CLOUDS: 0 no clouds (low quality), 1 or 2 samples of the cover; one build per count, as a
// branch on a uniform would still be paid for on a software renderer.
#ifndef CLOUDS
#define CLOUDS 1
#endif

void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCameraPos);
    vec3 color;
    if (dir.y >= 0.0)
        color = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
    else
        color = mix(uSkyHorizon, uSkyGround, sqrt(min(-dir.y * 5.0, 1.0)));
    float s = max(dot(dir, -uSunDir), 0.0);
    // A hard-edged disc (about 1.3 degrees across) in a wide, soft glow.
    float disc = smoothstep(0.99970, 0.99985, s);
    color += uSunGlow * (pow(s, 48.0) * 0.22 + pow(s, 6.0) * 0.08);
    color = mix(color, vec3(1.0, 0.97, 0.88), disc * min(length(uSunGlow), 1.0));
#if CLOUDS > 0
    if (dir.y > 0.0) {
        // One cloud layer overhead, seen flattened toward the horizon, where it fades out.
        vec2 p = dir.xz / (dir.y + 0.15) * 0.22 + vec2(0.37, 0.19);
        float n = texture(uClouds, p).r;
#if CLOUDS > 1
        n = n * 0.7 + texture(uClouds, p * 2.3 + vec2(0.5, 0.1)).r * 0.3;
#endif
        // The cover is read through the sRGB decode: 0.4 is a dense puff.
        float lo = 0.16 * (1.0 - uCloudCover);
        float cover = smoothstep(lo, lo + 0.28, n) * smoothstep(0.02, 0.3, dir.y);
        vec3 lit = mix(vec3(1.0), uSkyHorizon, 0.18) + uSunGlow * 0.08 * pow(s, 4.0);
        color = mix(color, lit * (0.92 + 0.08 * n), cover * 0.9);
    }
#endif
    oColor = vec4(color, 1.0);
}


)";

// Camera-facing quads from the instance buffer: column 0 and 1 of the instance matrix are the
// quad's right and up edges (size and spin applied), column 3 its centre; uv.z seeds the outline.
const char* const kParticleVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec2 vCorner;
out vec4 vColor;
out float vSeed;
out float vDistance;
void main() {
    vec3 world = aModel3.xyz + aModel0.xyz * aPosition.x + aModel1.xyz * aPosition.y;
    vCorner = aPosition.xy * 2.0;
    vColor = aColor;
    vSeed = aUVTransform.z;
    vDistance = length(world - uCameraPos);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The outline radius stays between 0.76 and 1, so alpha has reached 0 by r = 1 and the quad's
// corners don't show. The angle is multiplied by whole numbers, 3 and 5, so the outline meets
// itself where atan jumps from pi to -pi. Fog follows the lit shader's formula, so dust fades with
// the ground around it.
const char* const kParticleFragment = R"(
precision highp float;
in vec2 vCorner;
in vec4 vColor;
in float vSeed;
in float vDistance;
uniform vec3 uLight;      // linear: sun and ambient as a puff of dust sees them
uniform vec3 uFogColor;   // linear
uniform vec2 uFogRange;
layout(location = 0) out vec4 oColor;
void main() {
    float r = length(vCorner);
    float a = atan(vCorner.y, vCorner.x);
    // A lumpy round outline, different for each particle, with a soft rim.
    float edge = 1.0 - 0.16 * (0.5 + 0.5 * sin(a * 3.0 + vSeed * 6.283)) - 0.08 * (0.5 + 0.5 * sin(a * 5.0 + vSeed * 17.0));
    float alpha = 1.0 - smoothstep(edge * 0.3, edge, r);
    vec3 color = pow(vColor.rgb, vec3(2.2)) * uLight;
    if (uFogRange.y > uFogRange.x)
        color = mix(color, uFogColor, clamp((vDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0));
    oColor = vec4(pow(color, vec3(1.0 / 2.2)), vColor.a * alpha);
}
)";

// Maps window pixels to clip space and flips y, as GL's points up: on an 800 by 600 screen, (0, 0)
// goes to (-1, 1) and (400, 300) to the centre. It declares its own attributes at locations 0 to
// 2, so it must not be passed through meshVertex.
const char* const kOverlayVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;   // pixels
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// With uAlphaTexture set, only the texture's alpha counts and its colour is taken as white, so the
// vertex colour alone tints the shape. The colour isn't multiplied by alpha here; that is left to
// the blending.
const char* const kOverlayFragment = R"(
precision highp float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uAlphaTexture;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 t = texture(uTexture, vUV);
    if (uAlphaTexture) t = vec4(1.0, 1.0, 1.0, t.a);
    oColor = vColor * t;
}
)";

// The inputs have to come first, because the lit, plain, depth and particle bodies use aPosition
// and the instance attributes without declaring them. They also bring the default float precision.
// The result still has no version line.
std::string meshVertex(const char* body) { return std::string(kMeshInputs) + body; }

}  // namespace shaders

}  // namespace tv
