// Bloom: what glows in the scene (alpha carries it) spread into a soft halo. The first level, a
// quarter of the scene across, keeps what is over the glow threshold; every smaller level is made
// straight from it in one pass, and all of them are stretched back over the first and added in
// another. The anti-aliasing pass adds the result to the scene.
#include <algorithm>

#include "platform/gl/GlPasses.h"

namespace platform::gl {

namespace {

// The first bloom level is this many times smaller than the screen across: glow is soft by
// nature, and its passes cost by the pixel.
constexpr int kBloomDivisor = 4;
// What each smaller level adds to the first. Stretched in one step rather than through every
// level between, a small level spreads a little less than it did through the chain of halving
// blurs this replaced; these weights, fitted across a lit cable of Level021, keep that halo's
// profile (within 2 of 255 from the cable out to a tenth of the screen) and the wash behind.
constexpr float kBloomWeights[kMaxBloomLevels - 1] = {0.5f, 0.85f, 1.0f, 1.2f, 1.4f};
// A software GPU splits a pass into square tiles of this many pixels and shades each tile on one
// thread; a pass takes as long as its slowest tile (see MakeChain).
constexpr int kRasterTile = 64;

void BindBloomPass(Program& p, GLuint source, int srcW, int srcH, const Target& dst) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.width, dst.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(p.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(p["uSource"], 0);
    glUniform2f(p["uTexel"], 1.0f / static_cast<float>(srcW), 1.0f / static_cast<float>(srcH));
}

}  // namespace

BloomChain::~BloomChain() {
    DestroyTarget(first);
    DestroyTarget(atlas);
}

void BloomChain::Reset() {
    DestroyTarget(first);
    DestroyTarget(atlas);
    levels = 0;
    made = false;
    warm = 0;
}

bool BloomChain::Ready(Gpu& gpu, const Target& scene) {
    MakeChain(scene, !gpu.options.compileInBackground);
    using shaders::ProgramId;
    return levels > 0 &&
           gpu.programs.Ready(
               {ProgramId::Prefilter, ProgramId::Down, ProgramId::Up,
                gpu.options.antiAliasing ? ProgramId::FinalBloom : ProgramId::FinalBloomNoFxaa});
}

void BloomChain::MakeChain(const Target& scene, bool ask) {
    if (!made) {
        made = true;
        // Bloom follows the scene's pixels, not the output's: glow is as soft either way.
        int w = std::max(1, scene.width / kBloomDivisor),
            h = std::max(1, scene.height / kBloomDivisor);
        if (std::min(w, h) >= 4) {
            MakeTarget(first, w, h, false, true, ask);
            levels = 1;
            // Each smaller level half the one before, as far as four pixels on the short side.
            // Every level costs about as much to make (a quarter of the pixels, four times the
            // taps), and the small ones fit in one tile: side by side, the last three would share
            // a tile and so one thread, which took most of the pass. So each level after the
            // first, which spreads over several tiles as it lies, is centred on a corner of tiles
            // of its own and split between four threads.
            int atlasWidth = 0, atlasHeight = 0;
            auto tileCeil = [](int v) { return (v + kRasterTile - 1) / kRasterTile * kRasterTile; };
            for (w /= 2, h /= 2; levels < kMaxBloomLevels && std::min(w, h) >= 4; w /= 2, h /= 2) {
                Level l{0, 0, w, h};
                if (levels > 1) {
                    l.x = tileCeil(atlasWidth + (w + 1) / 2) - w / 2;
                    l.y = tileCeil((h + 1) / 2) - h / 2;
                }
                level[static_cast<std::size_t>(levels - 1)] = l;
                atlasWidth = tileCeil(l.x + w);
                atlasHeight = std::max(atlasHeight, l.y + h);
                ++levels;
            }
            if (levels > 1) {
                const Level& last = level[static_cast<std::size_t>(levels - 2)];
                MakeTarget(atlas, last.x + last.width, atlasHeight, false, true, ask);
            }
        }
    }
}

void BloomChain::Warm(Gpu& gpu, const Target& scene, int framesDrawn, AntiAliasing& aa) {
    // Every level ends with its picture lighting up, and bloom with it: made in that frame, the
    // chain, its four programs and the driver's shader for each pass cost 50 to 60 ms on a
    // software GPU, three or four frames lost at the moment the player watches most. So, once
    // the first frames are out and in a frame that builds nothing else, bloom is made ahead a
    // piece a frame: the chain, then each program, then each pass drawn once as a bloom frame
    // draws it (the driver builds its shader for the state a pass is drawn with, not when the
    // program links), over one row of its target that nothing shows.
    if (warm == kBloomWarmed || framesDrawn < kBloomWarmAfter || gpu.programs.builtThisFrame)
        return;
    using shaders::ProgramId;
    const ProgramId programs[] = {
        ProgramId::Prefilter, ProgramId::Down, ProgramId::Up,
        gpu.options.antiAliasing ? ProgramId::FinalBloom : ProgramId::FinalBloomNoFxaa};
    const int step = warm++;
    if (step == 0) {
        MakeChain(scene, !gpu.options.compileInBackground);
        if (levels == 0) warm = kBloomWarmed;
        return;
    }
    if (step <= 4) {
        if (!gpu.programs.Make(programs[step - 1])) {
            if (gpu.programs.failed[static_cast<std::size_t>(programs[step - 1])]) {
                warm = kBloomWarmed;  // the frames that bloom skip it, as they would have
            } else {
                warm = step;  // compiling in the background: asked again next frame
            }
        } else if (step == 4) {
            gpu.programs.ReleaseCompiler();
        }
        return;
    }
    // The passes draw one row; each is drawn again whole before anything reads it.
    const Rows bloomWas = gpu.bloomRows, finalWas = gpu.finalRows;
    gpu.bloomRows = {0, 1};
    switch (step) {
        case 5:
            PrefilterPass(gpu, scene);
            break;
        case 6:
            if (levels > 1) DownPass(gpu);
            break;
        case 7:
            if (levels > 1) UpPass(gpu);
            break;
        default:
            // Into the frame's own output, over a row its final pass paints straight after.
            if (finalWas.hi > finalWas.lo) {
                gpu.finalRows = {finalWas.lo, finalWas.lo + 1};
                aa.FinalPass(gpu, scene, *this, true);
            }
            warm = kBloomWarmed;
            break;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    gpu.bloomRows = bloomWas;
    gpu.finalRows = finalWas;
}

void BloomChain::Draw(Gpu& gpu, const Target& scene) {
    PrefilterPass(gpu, scene);
    if (levels < 2) return;
    // Every smaller level straight from the first, each in its place in one target, in one pass;
    // then all of them stretched over the first and added to it in another. A software GPU pays
    // most of a pass whatever its size: a pass a level down the chain and one a level back up would
    // make eleven passes where these make three.
    DownPass(gpu);
    UpPass(gpu);
}

void BloomChain::PrefilterPass(Gpu& gpu, const Target& scene) {
    BindBloomPass(gpu.programs.prefilter, scene.color, scene.width, scene.height, first);
    if (gpu.bloomRows.lo > 0 || gpu.bloomRows.hi < first.height) {
        // Under the bars the scene was not drawn: no glow there, rather than last frame's.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ScissorRows(gpu.bloomRows, first.width, first.height);
    gpu.Fullscreen();
    glDisable(GL_SCISSOR_TEST);
}

void BloomChain::DownPass(Gpu& gpu) {
    Program& down = gpu.programs.down;
    // One target, so one pass: a draw a level, each in its own place.
    BindBloomPass(down, first.color, first.width, first.height, atlas);
    for (int i = 0; i < levels - 1; ++i) {
        const Level& l = level[static_cast<std::size_t>(i)];
        glViewport(l.x, l.y, l.width, l.height);
        glUniform2f(down["uOrigin"], static_cast<float>(l.x), static_cast<float>(l.y));
        glUniform2f(down["uSize"], static_cast<float>(l.width), static_cast<float>(l.height));
        glUniform1i(down["uTaps"], 2 << i);
        gpu.Fullscreen();
    }
}

void BloomChain::UpPass(Gpu& gpu) {
    Program& up = gpu.programs.up;
    const int smaller = levels - 1;
    float origins[2 * (kMaxBloomLevels - 1)] = {}, sizes[2 * (kMaxBloomLevels - 1)] = {},
                                         weights[kMaxBloomLevels - 1] = {};
    for (int i = 0; i < kMaxBloomLevels - 1; ++i) {
        // A level the screen is too small for reads the smallest there is, weighing nothing.
        const Level& l = level[static_cast<std::size_t>(std::min(i, smaller - 1))];
        origins[2 * i] = static_cast<float>(l.x);
        origins[2 * i + 1] = static_cast<float>(l.y);
        sizes[2 * i] = static_cast<float>(l.width);
        sizes[2 * i + 1] = static_cast<float>(l.height);
        weights[i] = i < smaller ? kBloomWeights[i] : 0.0f;
    }
    BindBloomPass(up, atlas.color, atlas.width, atlas.height, first);
    ScissorRows(gpu.bloomRows, first.width, first.height);
    glUniform2fv(up["uLevelOrigin[0]"], kMaxBloomLevels - 1, origins);
    glUniform2fv(up["uLevelSize[0]"], kMaxBloomLevels - 1, sizes);
    glUniform1fv(up["uWeight[0]"], kMaxBloomLevels - 1, weights);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    gpu.Fullscreen();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace platform::gl
