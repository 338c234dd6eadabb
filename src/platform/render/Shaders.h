// render/Shaders.h — GLSL sources of the renderer and a small compile-and-link helper.
// Sources are written in the GLES 3.0 subset and get their #version line here, so the same
// text runs on desktop GL 3.3 core and on phones. Needs a current GL context.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace tv {

namespace shaders {
// The mesh and per-instance inputs every 3D vertex shader starts with.
extern const char* const kMeshInputs;
std::string meshVertex(const char* body);  // kMeshInputs + body
extern const char* const kLitVertex;        // bodies: pass them through meshVertex()
extern const char* const kLitFragment;
extern const char* const kPlainVertex;  // fallback when the lit shader does not build
extern const char* const kPlainFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;  // body: pass it through meshVertex()
extern const char* const kParticleFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
}  // namespace shaders

// A linked program. Moves, never copies; deletes itself.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;

    // Compiles both stages and links; the error is the first line of the driver's log.
    static Result<ShaderProgram> build(std::string_view name, std::string_view vertex, std::string_view fragment);
    unsigned id() const { return id_; }
    int uniform(const char* name) const;
    explicit operator bool() const { return id_ != 0; }

private:
    unsigned id_ = 0;
};

}  // namespace tv
