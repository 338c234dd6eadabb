/*
 * Turns one prepared frame into OpenGL calls. draw() clears the stats, frees removed meshes, fits
 * the targets and puts the frame's instances into one shared buffer; the shadow, scene and overlay
 * steps then follow in that order, because later ones read what earlier ones leave behind.
 * drawBatches serves the shadow, opaque and transparent batches, fetching GPU meshes through
 * meshFor and aiming the instance attributes at each batch's slice. Shader builds that fail are
 * logged and replaced by something simpler or skipped, so only the loss of both the lit and the
 * plain shader makes create() fail. The passes share GL state, and each sets or restores what the
 * next one depends on.
 */
#include "platform/render/Renderer.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"

namespace tv {

namespace {

// Approximates sRGB decoding with a 2.2 power, so 0.5 becomes about 0.22. Negative channels are
// clamped first because pow is undefined for a negative base.
glm::vec3 toLinear(const glm::vec3& c) { return glm::pow(glm::max(c, glm::vec3(0)), glm::vec3(2.2f)); }

// Text put in front of the lit fragment source to select a build: litDefines(2, true) defines
// GROUND as 2 and SHADOWS as 1, each on its own line.
std::string litDefines(int ground, bool shadows) {
    return "#define GROUND " + std::to_string(ground) + "\n#define SHADOWS " + (shadows ? "1" : "0") + "\n";
}

constexpr GLsizei kInstanceStride = sizeof(InstanceData);
// 96 bytes are a 4×4 float matrix (64), a four-float colour (16) and a four-float UV transform
// (16). pointInstances describes this layout to GL, so a new field means changing both.
static_assert(sizeof(InstanceData) == 96, "instance layout is read by the shaders");

}  // namespace

// The constructor is private, so std::make_unique cannot reach it and the object is created with
// new. If init fails, the half-built renderer is destroyed here and only the error goes back.
Result<std::unique_ptr<Renderer>> Renderer::create(const RendererDesc& desc) {
    std::unique_ptr<Renderer> r(new Renderer());
    auto ok = r->init(desc);
    if (!ok) return ok.error();
    return r;
}

Result<void> Renderer::init(const RendererDesc& desc) {
    contentDir_ = desc.contentDir;
    // Kept for the renderer's lifetime, since litVariant compiles further builds from it in the
    // middle of a frame.
    litSource_ = desc.litFragmentOverride.empty() ? std::string(shaders::kLitFragment) : desc.litFragmentOverride;
    // The build with the most in it proves the source; the others follow as frames need them.
    LitVariant& full = lit_[1];
    // lit_[1] is ground mode 0 with shadows (0 * 2 + 1). Marking it tried keeps litVariant from
    // compiling it a second time after a failure here.
    full.tried = true;
    auto lit = ShaderProgram::build("lit", shaders::meshVertex(shaders::kLitVertex), litDefines(0, true) + litSource_);
    if (lit) {
        full.program = std::move(*lit);
        full.u = litUniforms(full.program);
        // Sampler units are stored in the program, so setting them once is enough. Unit 0 is where
        // drawBatches binds the surface texture and unit 1 is where scenePass binds the shadow
        // map.
        glUseProgram(full.program.id());
        glUniform1i(full.u.albedo, 0);
        glUniform1i(full.u.shadowMap, 1);
        glUseProgram(0);
    } else {
        // Plain mode lasts as long as the renderer: it also turns off the shadow pass and the
        // particles, and drawBatches no longer picks lit variants.
        Log::error("render: " + lit.error().text() + "; drawing plain colours");
        auto plain = ShaderProgram::build("plain", shaders::meshVertex(shaders::kPlainVertex), shaders::kPlainFragment);
        if (!plain) return fail("render: " + plain.error().text());
        plainProgram_ = std::move(*plain);
        plain_ = true;
    }
    // A failure here or in the particle shader is not fatal: the program stays empty, and draw()
    // and particlePass test for that before using it.
    auto depth = ShaderProgram::build("shadow", shaders::meshVertex(shaders::kDepthVertex), shaders::kDepthFragment);
    if (depth) depth_ = std::move(*depth);
    else Log::error("render: " + depth.error().text() + "; no shadows");
    auto particle = ShaderProgram::build("particle", shaders::meshVertex(shaders::kParticleVertex), shaders::kParticleFragment);
    if (particle) particle_ = std::move(*particle);
    else Log::error("render: " + particle.error().text() + "; no particles");

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &emptyVao_);
    makeQuad();
    textures_ = std::make_unique<TextureStore>(contentDir_);
    cloudTexture_ = textures_->forPath("textures/sky/clouds.png");
    overlay_ = std::make_unique<OverlayPass>();
    targets_ = std::make_unique<RenderTargets>();
    stats_.plainShader = plain_;
    return {};
}

// GL ignores the name 0 in these delete calls, so this also works when init failed before the
// buffers were generated.
Renderer::~Renderer() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &quadVao_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteBuffers(1, &quadEbo_);
}

// Builds the unit square, centred on the origin, that is drawn once per particle. Its two
// triangles share the diagonal from corner 0 to corner 2.
void Renderer::makeQuad() {
    const MeshVertex corners[4] = {{{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}},
                                   {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0}},
                                   {{0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1}},
                                   {{-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1}}};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &quadEbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    // Attributes 3 to 8 advance once per instance, not once per vertex. They have no pointers yet:
    // pointInstances must set them while this vertex array is bound, before the draw.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

// ---- lit shader builds ----

Renderer::LitUniforms Renderer::litUniforms(const ShaderProgram& p) {
    // The values fill LitUniforms by position, so this order must match the declaration order of
    // its fields. All are ints, so a swapped pair would still compile.
    return {p.uniform("uViewProj"),     p.uniform("uShadowViewProj"), p.uniform("uShadowNormalOffset"),
            p.uniform("uAlbedo"),       p.uniform("uShadowMap"),      p.uniform("uShadowTexel"),
            p.uniform("uSunDir"),       p.uniform("uSunColor"),       p.uniform("uAmbientSky"),
            p.uniform("uAmbientGround"), p.uniform("uCameraPos"),     p.uniform("uFogColor"),
            p.uniform("uFogRange")};
}

// Returns the build for this ground mode and shadow setting, compiling it on first request, or
// null if it failed. Ground mode 3 with shadows gives index 3 * 2 + 1 = 7, the last of the eight
// slots, so ground must stay within 0 to 3.
Renderer::LitVariant* Renderer::litVariant(int ground, bool shadows) {
    LitVariant& v = lit_[ground * 2 + (shadows ? 1 : 0)];
    if (v.program) return &v;
    if (v.tried) return nullptr;
    // Set before compiling, so a broken variant costs one attempt and one log line, not one per
    // frame.
    v.tried = true;
    auto built = ShaderProgram::build("lit", shaders::meshVertex(shaders::kLitVertex), litDefines(ground, shadows) + litSource_);
    if (!built) {
        Log::error("render: " + built.error().text() + "; those surfaces use the general build");
        return nullptr;
    }
    v.program = std::move(*built);
    v.u = litUniforms(v.program);
    glUseProgram(v.program.id());
    glUniform1i(v.u.albedo, 0);
    glUniform1i(v.u.shadowMap, 1);
    return &v;
}

// Makes a lit program current for the next draws. If the wanted variant is unavailable it falls
// back to the one without ground treatment, then to the start-up build. scenePass must have filled
// litFrame_ and advanced frameNumber_ first.
void Renderer::useLit(int ground) {
    LitVariant* v = litVariant(ground, frameShadows_);
    if (!v) v = litVariant(0, frameShadows_);
    if (!v) v = &lit_[1];  // built at start-up, else the renderer is in plain mode
    // Relies on boundLit_ matching the program GL really has in use; code that switches to another
    // program has to clear it before lit drawing resumes.
    if (v == boundLit_) return;
    glUseProgram(v->program.id());
    boundLit_ = v;
    // Uniform values stay with their program, so a variant bound again in the same frame needs
    // only glUseProgram. frameNumber_ is already 1 in the first scene with a camera, so a fresh
    // variant's 0 does not count as set.
    if (v->frameSet == frameNumber_) return;
    v->frameSet = frameNumber_;
    const LitFrame& f = litFrame_;
    const LitUniforms& u = v->u;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    glUniformMatrix4fv(u.shadowViewProj, 1, GL_FALSE, &f.shadowViewProj[0][0]);
    glUniform1f(u.shadowNormalOffset, f.shadowNormalOffset);
    glUniform2fv(u.shadowTexel, 1, &f.shadowTexel[0]);
    glUniform3fv(u.sunDir, 1, &f.sunDir[0]);
    glUniform3fv(u.sunColor, 1, &f.sunColor[0]);
    glUniform3fv(u.ambientSky, 1, &f.ambientSky[0]);
    glUniform3fv(u.ambientGround, 1, &f.ambientGround[0]);
    glUniform3fv(u.cameraPos, 1, &f.cameraPos[0]);
    glUniform3fv(u.fogColor, 1, &f.fogColor[0]);
    glUniform2fv(u.fogRange, 1, &f.fogRange[0]);
}

// ---- meshes and instances ----

Renderer::GpuMesh* Renderer::meshFor(uint32_t id, const MeshLibrary& lib) {
    // Version 0 means there is no mesh to draw. A new cache entry also starts at version 0, so it
    // cannot match a live version and is always uploaded; later uploads happen only when the
    // library's version differs.
    uint32_t version = lib.version(id);
    if (version == 0) return nullptr;
    GpuMesh& m = meshes_[id];
    if (m.version == version) return &m;
    const MeshData& data = *lib.get(id);
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
    // The vertex array has to be bound before the index buffer, because that binding is recorded
    // in whichever vertex array is current. Bound later, it would alter another mesh.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Per-instance attributes, as in makeQuad. Their pointers are left to pointInstances because
    // they change with every batch.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    m.indexCount = static_cast<uint32_t>(data.indices.size());
    m.version = version;
    return &m;
}

// Puts all the frame's instances into the shared buffer once; batches and particles then refer to
// them by first index and count. It must run before any pass that draws them.
void Renderer::uploadInstances(const RenderFrame& frame) {
    size_t bytes = frame.instances.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_) {
        // Grows with half as much again to spare: 1000 instances need 96,000 bytes and reserve
        // 144,000, room for 1500. The capacity never shrinks.
        instanceCapacity_ = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old store so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());
}

// GL 3.3 and GLES 3.0 have no base-instance draw: the per-instance attributes are pointed at
// the batch's slice of the shared buffer instead.
void Renderer::pointInstances(uint32_t first) {
    // glVertexAttribPointer records the buffer bound at the time of the call in the current vertex
    // array, so the caller must bind the mesh's or quad's vertex array before coming here.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Byte offset of the slice: a batch whose first instance is 10 starts at 960.
    const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    // A mat4 attribute takes four consecutive locations, one per column, so the model matrix fills
    // 3 to 6 at offsets 0, 16, 32 and 48 within its field.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, uvTransform)));
}

// Draws each batch with one instanced call, changing GL state only where it differs from the
// previous batch. Without bindTextures the caller's program stays in use, which is how the shadow
// pass keeps its depth shader.
void Renderer::drawBatches(const std::vector<DrawBatch>& batches, const MeshLibrary& lib, bool bindTextures,
                           bool bothFaces) {
    // These starting values match no real state, so the first batch sets texture, winding and
    // culling whatever an earlier pass left.
    uint32_t boundTexture = UINT32_MAX;
    int front = -1, cull = -1;
    for (const DrawBatch& b : batches) {
        GpuMesh* m = meshFor(b.mesh, lib);
        // An absent or empty mesh is skipped before any state changes, so the cached values still
        // describe GL.
        if (!m || m->indexCount == 0) continue;
        glBindVertexArray(m->vao);
        pointInstances(b.firstInstance);
        // The lit variant depends only on the texture within one call, so an unchanged texture
        // also means an unchanged program.
        if (bindTextures && b.texture != boundTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures_->glTexture(b.texture));
            if (!plain_) useLit(textures_->isGround(b.texture) ? groundLevel_ : 0);
            boundTexture = b.texture;
        }
        // Clockwise is the normal front face. A mirroring transform reverses the winding on
        // screen, so those batches swap it; otherwise culling would remove the visible side.
        if (int f = b.mirrored ? 1 : 0; f != front) {
            glFrontFace(b.mirrored ? GL_CCW : GL_CW);
            front = f;
        }
        // The condition reads as (doubleSided || bothFaces) ? 0 : 1, so either flag turns culling
        // off.
        if (int c = b.doubleSided || bothFaces ? 0 : 1; c != cull) {
            if (c) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            cull = c;
        }
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(m->indexCount), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        ++stats_.drawCalls;
    }
    // Winding returns to the default, but culling stays as the last batch left it, so the sky and
    // particle passes switch it off themselves.
    glFrontFace(GL_CW);
}

// ---- passes ----

void Renderer::shadowPass(const RenderFrame& frame, const MeshLibrary& lib) {
    int size = targets_->shadowSize();
    glBindFramebuffer(GL_FRAMEBUFFER, targets_->shadowFramebuffer());
    glViewport(0, 0, size, size);
    // glClear obeys the depth mask, so writing must be on before the clear or the old map would
    // remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both faces, pushed back by the slope: thin parts (the ground plane, panels) still cast.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_.id());
    glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, &frame.shadowViewProj[0][0]);
    drawBatches(frame.shadowCasters, lib, false, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // scenePass reads this flag to choose between lit variants with and without shadows, so it is
    // more than a statistic.
    stats_.shadowPassRan = true;
}

void Renderer::skyPass(const RenderFrame& frame) {
    // Low quality keeps the plain gradient; high adds a finer layer of cloud.
    const int layers = quality_.level >= kQualityHigh ? 2 : quality_.level >= kQualityMedium ? 1 : 0;
    ShaderProgram& sky = sky_[layers];
    // One build per layer count, tried once. After a failure the pass returns early and the clear
    // colour shows instead of a sky.
    if (!sky && !skyTried_[layers]) {
        skyTried_[layers] = true;
        auto built = ShaderProgram::build("sky", shaders::kSkyVertex,
                                          "#define CLOUDS " + std::to_string(layers) + "\n" + shaders::kSkyFragment);
        if (built) sky = std::move(*built);
        else Log::error("render: " + built.error().text() + "; no sky");
    }
    if (!sky) return;
    glm::mat4 inv = glm::inverse(frame.viewProj);
    // The glow stops growing at intensity 1.5, so a sun of intensity 4 glows like one of 1.5. With
    // no sun it is black.
    glm::vec3 glow = frame.sun.present ? frame.sun.color * std::min(frame.sun.intensity, 1.5f) : glm::vec3(0);
    glUseProgram(sky.id());
    glUniformMatrix4fv(sky.uniform("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(sky.uniform("uCameraPos"), 1, &frame.cameraPosition[0]);
    glUniform3fv(sky.uniform("uSkyTop"), 1, &frame.env.skyTop[0]);
    glUniform3fv(sky.uniform("uSkyHorizon"), 1, &frame.env.skyHorizon[0]);
    glUniform3fv(sky.uniform("uSkyGround"), 1, &frame.env.skyGround[0]);
    glUniform3fv(sky.uniform("uSunDir"), 1, &frame.sun.direction[0]);
    glUniform3fv(sky.uniform("uSunGlow"), 1, &glow[0]);
    glUniform1f(sky.uniform("uCloudCover"), frame.env.cloudCover);
    glUniform1i(sky.uniform("uClouds"), 2);
    // Unit 2 leaves the surface texture on unit 0 and the shadow map on unit 1 undisturbed; the
    // transparent batches still need the latter.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, textures_->glTexture(cloudTexture_));
    glActiveTexture(GL_TEXTURE0);
    // The depth buffer was cleared to the far value, and GL_LESS would reject a fragment exactly
    // there. Depth writes are off so the sky cannot hide what is drawn after it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // The three vertices come with no attributes, but a core profile still requires some vertex
    // array to be bound for a draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::particlePass(const RenderFrame& frame) {
    if (!particle_ || frame.particles.instanceCount == 0) return;
    const Environment& env = frame.env;
    // Light is worked out once for all particles in linear colour. A white sun at intensity 2 adds
    // 1.1; white sky and ground ambient at intensity 0.5 add (1 + 1) * 0.5 * 0.5 = 0.5, for 1.6 in
    // total.
    glm::vec3 sun = frame.sun.present ? toLinear(frame.sun.color) * frame.sun.intensity : glm::vec3(0);
    // Dust scatters light: half the sun from any side, plus the sky and ground ambient.
    glm::vec3 light = sun * 0.55f + (toLinear(env.ambientSky) + toLinear(env.ambientGround)) * 0.5f * env.ambientIntensity;
    glm::vec3 fogColor = toLinear(env.fogColor);
    // With fog off the range is sent as (1, 0), its end before its start. scenePass sends the same
    // pair to the lit shader, so the two must change together.
    glm::vec2 fogRange = env.fog ? glm::vec2(env.fogStart, env.fogEnd) : glm::vec2(1, 0);
    glUseProgram(particle_.id());
    glUniformMatrix4fv(particle_.uniform("uViewProj"), 1, GL_FALSE, &frame.viewProj[0][0]);
    glUniform3fv(particle_.uniform("uCameraPos"), 1, &frame.cameraPosition[0]);
    glUniform3fv(particle_.uniform("uLight"), 1, &light[0]);
    glUniform3fv(particle_.uniform("uFogColor"), 1, &fogColor[0]);
    glUniform2fv(particle_.uniform("uFogRange"), 1, &fogRange[0]);
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque target stays opaque: a source alpha of 0.25 over 1
    // gives 0.25 + 1 * 0.75 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth testing is still on from scenePass, so solid objects hide particles, but particles
    // write no depth and so do not cut holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quadVao_);
    pointInstances(frame.particles.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(frame.particles.instanceCount));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::scenePass(const RenderFrame& frame, const MeshLibrary& lib) {
    glBindFramebuffer(GL_FRAMEBUFFER, targets_->sceneFramebuffer());
    glm::ivec2 size = targets_->sceneSize();
    glViewport(0, 0, size.x, size.y);
    glDepthMask(GL_TRUE);
    glClearColor(frame.background.r, frame.background.g, frame.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera only the background is cleared; draw() still goes on to resolve it and add
    // the overlay.
    if (!frame.hasCamera) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    const Environment& env = frame.env;
    bool shadows = stats_.shadowPassRan;
    // The map size is 0 when there is no shadow map; 1 avoids dividing by zero below and fits the
    // 1×1 texture bound in its place.
    int mapSize = std::max(targets_->shadowSize(), 1);
    // A texel's width in metres: the ortho projection scales x by 1/radius.
    float rowLen = glm::length(glm::vec3(frame.shadowViewProj[0][0], frame.shadowViewProj[1][0], frame.shadowViewProj[2][0]));
    // The projection spans 2 units across the map. With a radius of 50 m rowLen is 0.02, so a 2048
    // map has texels of 2 / (0.02 * 2048), about 0.049 m. A zero matrix gives 0 instead of a
    // division by zero.
    float texelMetres = rowLen > 0 ? 2.0f / (rowLen * static_cast<float>(mapSize)) : 0.0f;
    LitFrame& lf = litFrame_;
    lf.viewProj = frame.viewProj;
    lf.shadowViewProj = frame.shadowViewProj;
    // One and a half texels, about 0.07 m in the example above, so the offset grows as the map
    // gets coarser.
    lf.shadowNormalOffset = shadows ? 1.5f * texelMetres : 0.0f;
    lf.shadowTexel = glm::vec2(1.0f / static_cast<float>(mapSize));
    lf.sunDir = frame.sun.direction;
    lf.sunColor = frame.sun.present ? toLinear(frame.sun.color) * frame.sun.intensity : glm::vec3(0);
    lf.ambientSky = toLinear(env.ambientSky) * env.ambientIntensity;
    lf.ambientGround = toLinear(env.ambientGround) * env.ambientIntensity;
    lf.cameraPos = frame.cameraPosition;
    lf.fogColor = toLinear(env.fogColor);
    lf.fogRange = env.fog ? glm::vec2(env.fogStart, env.fogEnd) : glm::vec2(1, 0);
    // A new number makes every variant's frameSet stale, so each one receives the new litFrame_
    // values when it is first bound.
    ++frameNumber_;
    frameShadows_ = shadows;
    // The shadow pass and the last frame's overlay may have left another program in use, so the
    // remembered variant can no longer be relied on.
    boundLit_ = nullptr;
    if (plain_) {
        glUseProgram(plainProgram_.id());
        glUniformMatrix4fv(plainProgram_.uniform("uViewProj"), 1, GL_FALSE, &frame.viewProj[0][0]);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets_->shadowTexture());
    glActiveTexture(GL_TEXTURE0);

    // How ground textures are read at this quality (groundAlbedo in the lit shader).
    groundLevel_ = quality_.level >= kQualityHigh ? 3 : quality_.level >= kQualityMedium ? 2 : 1;
    // Opaque surfaces go first and fill the depth buffer, which the sky, transparent batches and
    // particles are then tested against.
    drawBatches(frame.opaque, lib, true, false);
    if (frame.drawSky) skyPass(frame);
    if (!frame.transparent.empty()) {
        // The sky may have switched programs. Without this reset useLit could return early and
        // draw transparent surfaces with the sky shader; uniforms already set this frame are not
        // sent again.
        boundLit_ = nullptr;
        if (plain_) glUseProgram(plainProgram_.id());
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are hidden by opaque ones but not by each other, so overlaps blend
        // in the order the batches arrive.
        glDepthMask(GL_FALSE);
        drawBatches(frame.transparent, lib, true, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (!plain_) particlePass(frame);
}

void Renderer::draw(const RenderFrame& frame, MeshLibrary& lib, const Overlay2D* overlay, glm::ivec2 window,
                    RenderOutput output) {
    // The reset must come before the passes: a shadowPassRan left over from the last frame would
    // make scenePass sample a map that was not redrawn.
    stats_ = {};
    stats_.plainShader = plain_;
    // Frees the GPU copies of meshes the library has dropped. A mesh that was never drawn has no
    // entry here and is passed over.
    for (uint32_t id : lib.takeRemoved()) {
        auto it = meshes_.find(id);
        if (it == meshes_.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        meshes_.erase(it);
    }
    // Must precede the passes, which take their framebuffers, sizes and the existence of a shadow
    // map from the fitted targets.
    targets_->fit(window, quality_, output);
    textures_->setTrilinear(quality_.level >= kQualityHigh);
    stats_.sceneSize = targets_->sceneSize();
    stats_.samples = targets_->samples();
    uploadInstances(frame);
    // If any condition fails, shadowPassRan stays false and the scene uses the lit variants
    // without shadows.
    if (frame.hasCamera && frame.shadowPass && depth_ && targets_->shadowSize() > 0 && !plain_) shadowPass(frame, lib);
    scenePass(frame, lib);
    // Resolving before the overlay keeps the UI at full output resolution even when the 3D view is
    // drawn smaller.
    targets_->resolveScene();
    if (overlay) {
        glBindFramebuffer(GL_FRAMEBUFFER, targets_->outputFramebuffer());
        stats_.drawCalls += overlay_->draw(*overlay, targets_->outputSize(), *textures_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
}

std::vector<uint8_t> Renderer::readPixels(glm::ivec2& size) const {
    // Until a frame has been drawn to the offscreen image the size is 0×0, which gives an empty
    // vector; callers take that as nothing to read.
    size = targets_->imageFramebuffer() ? targets_->outputSize() : glm::ivec2(0);
    std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * size.y * 4);
    if (rgba.empty()) return rgba;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_->imageFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom-up; images run top-down.
    flipImageRows(rgba.data(), size.x, size.y);
    return rgba;
}

// Writes the last offscreen image as a PNG. Missing image, encoding failure and write failure each
// come back as an error.
Result<void> Renderer::saveScreenshot(const std::string& path) const {
    glm::ivec2 size;
    std::vector<uint8_t> rgba = readPixels(size);
    if (rgba.empty()) return fail("screenshot: nothing has been drawn yet");
    std::vector<uint8_t> rgb(static_cast<size_t>(size.x) * size.y * 3);
    // Drops the alpha byte of each pixel: pixel 2 moves from bytes 8 to 10 of the RGBA data to
    // bytes 6 to 8 of the RGB data.
    for (size_t i = 0, n = static_cast<size_t>(size.x) * size.y; i < n; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    // Encoded in memory, then written with every byte checked: stb's own file writer reports
    // success on a full disk and leaves a truncated PNG.
    std::string png;
    // Appends because the encoder may deliver its output in several pieces. It captures nothing,
    // so it converts to the plain function pointer stb expects, and the string travels through the
    // context argument.
    auto append = [](void* context, void* data, int bytes) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(bytes));
    };
    if (!stbi_write_png_to_func(append, &png, size.x, size.y, 3, rgb.data(), size.x * 3) || png.empty())
        return fail("screenshot: cannot encode '" + path + "'");
    if (auto w = writeFileChecked(path, png, /*atomic=*/false, 0644); !w) return fail("screenshot: " + w.error().text());
    return {};
}

}  // namespace tv
