/*
 * Draws the UI triangles in one pass over shared vertex and index buffers. The constructor builds
 * the shader and records the vertex layout in a vertex array; draw then uploads the whole overlay
 * afresh and issues one call per usable batch. If the shader fails, program_ stays empty and draw
 * returns 0 at once.
 */
#include "platform/render/OverlayPass.h"

#include <cstddef>
#include <string>

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/TextureStore.h"

namespace tv {

// Two floats of position, two of uv and four of colour: 8 × 4 = 32 bytes, with no padding.
static_assert(sizeof(Vertex2D) == 32, "overlay vertex layout is read by the shaders");

OverlayPass::OverlayPass() {
    auto p = ShaderProgram::build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment);
    if (!p) {
        Log::error("render: " + p.error().text() + "; no UI");
        return;
    }
    program_ = std::move(*p);
    screenLoc_ = program_.uniform("uScreen");
    alphaLoc_ = program_.uniform("uAlphaTexture");
    glUseProgram(program_.id());
    // The sampler reads unit 0, the unit draw activates before it binds textures.
    glUniform1i(program_.uniform("uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so draw reaches the index buffer by binding vao_
    // alone. It does not remember GL_ARRAY_BUFFER, which draw binds again before uploading.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
}

OverlayPass::~OverlayPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
}

int OverlayPass::draw(const Overlay2D& ov, glm::ivec2 size, const TextureStore& textures) {
    if (!program_ || ov.batches.empty() || ov.vertices.empty()) return 0;
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 × 0.5
    // = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.id());
    glUniform2f(screenLoc_, static_cast<float>(size.x), static_cast<float>(size.y));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ov.vertices.size() * sizeof(Vertex2D)), ov.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ov.indices.size() * sizeof(uint32_t)),
                 ov.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    const size_t vertexCount = ov.vertices.size();
    for (size_t i = 0; i < ov.batches.size(); ++i) {
        const Batch2D& b = ov.batches[i];
        // Widened to size_t before adding, since two large uint32_t values could wrap round and
        // pass the test.
        bool inRange = static_cast<size_t>(b.firstIndex) + b.indexCount <= ov.indices.size();
        for (uint32_t k = 0; inRange && k < b.indexCount; ++k) inRange = ov.indices[b.firstIndex + k] < vertexCount;
        if (!inRange) {
            if (!warned_) Log::error("render: overlay batch " + std::to_string(i) + " indexes past its vertices; skipped");
            warned_ = true;
            continue;
        }
        if (b.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, textures.glTexture(b.texture));
        glUniform1i(alphaLoc_, b.alphaTexture ? 1 : 0);
        // The last argument is a byte offset into the bound index buffer: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

}  // namespace tv
