#include "platform/render/Shaders.h"

#include <string>

#include <epoxy/gl.h>

namespace tv {

namespace {

#ifdef TARVOLIN_GLES
constexpr const char* kVersion = "#version 300 es\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif

std::string firstLine(std::string log) {
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r' || log.back() == ' ')) log.pop_back();
    size_t nl = log.find('\n');
    return nl == std::string::npos ? log : log.substr(0, nl);
}

Result<GLuint> compile(GLenum stage, std::string_view source) {
    std::string text = std::string(kVersion) + std::string(source);
    const char* src = text.c_str();
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    return fail(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + firstLine(log.c_str()));
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

Result<ShaderProgram> ShaderProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment) {
    auto vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return fail(std::string(name) + " shader, " + vs.error().text());
    auto fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        glDeleteShader(*vs);
        return fail(std::string(name) + " shader, " + fs.error().text());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *vs);
    glAttachShader(p, *fs);
    glLinkProgram(p);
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
uniform bool uShadows;
uniform vec2 uShadowTexel;
uniform vec3 uSunDir;       // the way the light travels
uniform vec3 uSunColor;     // linear, times intensity; black without a sun
uniform vec3 uAmbientSky;   // linear, times intensity
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;     // linear
uniform vec2 uFogRange;     // start, end in metres; start >= end means no fog
layout(location = 0) out vec4 oColor;

vec3 toLinear(vec3 c) { return pow(c, vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }

float sunVisibility() {
    if (!uShadows) return 1.0;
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
}

void main() {
    vec4 tex = texture(uAlbedo, vUV);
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

const char* const kPlainVertex = R"(
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

const char* const kPlainFragment = R"(
precision highp float;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

const char* const kDepthVertex = R"(
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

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
layout(location = 0) out vec4 oColor;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCameraPos);
    vec3 color;
    if (dir.y >= 0.0)
        color = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
    else
        color = mix(uSkyHorizon, uSkyGround, sqrt(min(-dir.y * 5.0, 1.0)));
    float s = max(dot(dir, -uSunDir), 0.0);
    color += uSunGlow * (pow(s, 900.0) * 1.2 + pow(s, 24.0) * 0.25);
    oColor = vec4(color, 1.0);
}
)";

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

std::string meshVertex(const char* body) { return std::string(kMeshInputs) + body; }

}  // namespace shaders

}  // namespace tv
