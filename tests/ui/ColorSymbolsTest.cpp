// The colour symbols must tell the pairs apart by shape alone: every two pairs' symbols differ
// over a good share of their area (the pairs closest in hue under colour-vision deficiency,
// Green and Yellow, Orange and Red, included).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UiIcons.h"
#include "ropes/RopeColorConfig.h"
#include "ui/screens/ColorSymbols.h"

namespace {

using Game::RopeSystem::Scripts::RopeColorConfig;
using Game::RopeSystem::Scripts::RopeColors;
using Game::UISystem::Scripts::ColorSymbols;

double Difference(const std::string& a, const std::string& b) {
    int differ = 0, covered = 0;
    constexpr int n = 64;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n * 2.0f - 1.0f, v = (y + 0.5f) / n * 2.0f - 1.0f;
            const bool ca = engine::ui::IconCovers(a, {u, v}),
                       cb = engine::ui::IconCovers(b, {u, v});
            differ += ca != cb ? 1 : 0;
            covered += ca || cb ? 1 : 0;
        }
    }
    return covered ? static_cast<double>(differ) / covered : 0.0;
}

TEST(ColorSymbols, EveryPairHasAShapeOfItsOwn) {
    for (int p = 0; p < 8; ++p) {
        const std::string a = ColorSymbols::IconOf(static_cast<RopeColors>(2 * p));
        EXPECT_EQ(a, ColorSymbols::IconOf(static_cast<RopeColors>(2 * p + 1)));
        for (int q = p + 1; q < 8; ++q) {
            const std::string b = ColorSymbols::IconOf(static_cast<RopeColors>(2 * q));
            EXPECT_GT(Difference(a, b), 0.2) << a << " and " << b;
        }
    }
}

// Colour vision: the palette as a dichromat sees it, simulated with the full-severity matrices of
// Machado, Oliveira and Fernandes (2009), which act on linear RGB. Distances are CIE76 (Euclidean
// in CIELAB, D65): about 2.3 is a just-noticeable difference, and below some 20 two plugs of a
// busy board are easily mistaken for each other at a glance.
constexpr double kConfusable = 20.0;

struct Deficiency {
    const char* name;
    glm::dmat3 m;  // column-major: the rows below are the paper's rows
};

glm::dmat3 Rows(glm::dvec3 r0, glm::dvec3 r1, glm::dvec3 r2) {
    return glm::transpose(glm::dmat3(r0, r1, r2));
}

const std::array<Deficiency, 3>& Deficiencies() {
    static const std::array<Deficiency, 3> kAll = {{
        {"protanopia", Rows({0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                            {-0.003882, -0.048116, 1.051998})},
        {"deuteranopia", Rows({0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                              {-0.011820, 0.042940, 0.968881})},
        {"tritanopia", Rows({1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                            {0.004733, 0.691367, 0.303900})},
    }};
    return kAll;
}

double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

glm::dvec3 LabOfLinear(glm::dvec3 rgb) {
    const glm::dvec3 xyz =
        Rows({0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750},
             {0.0193339, 0.1191920, 0.9503041}) *
        rgb;
    const glm::dvec3 white{0.95047, 1.0, 1.08883};
    auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3.0 * d * d) + 4.0 / 29.0;
    };
    const double fx = f(xyz.x / white.x), fy = f(xyz.y / white.y), fz = f(xyz.z / white.z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

glm::dvec3 LabOfScreen(const glm::vec4& c) {
    return LabOfLinear({ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)});
}

// A screen colour as the deficiency shows it, in CIELAB. What the matrix pushes off the screen's
// gamut is clipped, as a display would.
glm::dvec3 SimulatedLab(const glm::vec4& c, const glm::dmat3& m) {
    const glm::dvec3 rgb = m * glm::dvec3(ToLinear(c.r), ToLinear(c.g), ToLinear(c.b));
    return LabOfLinear(glm::clamp(rgb, glm::dvec3(0.0), glm::dvec3(1.0)));
}

struct PairDistance {
    int a, b;
    double deltaE;
};

// Every two of the eight pairs, closest first.
std::vector<PairDistance> Distances(const glm::dmat3& m) {
    std::vector<PairDistance> out;
    for (int p = 0; p < 8; ++p) {
        for (int q = p + 1; q < 8; ++q) {
            const glm::dvec3 a =
                SimulatedLab(RopeColorConfig::GetColorOf(static_cast<RopeColors>(2 * p)), m);
            const glm::dvec3 b =
                SimulatedLab(RopeColorConfig::GetColorOf(static_cast<RopeColors>(2 * q)), m);
            out.push_back({p, q, glm::distance(a, b)});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const PairDistance& x, const PairDistance& y) { return x.deltaE < y.deltaE; });
    return out;
}

std::string PairName(int pair) {
    return std::string(RopeColorConfig::NameOf(static_cast<RopeColors>(2 * pair)));
}

// The colour science itself, against published values: a wrong constant here would make every
// distance below meaningless.
TEST(ColorVision, LabMatchesReferenceValues) {
    struct Case {
        glm::vec4 srgb;
        glm::dvec3 lab;
    };
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, {100.0, 0.0, 0.0}},
        {{1.0f, 0.0f, 0.0f, 1.0f}, {53.24, 80.09, 67.20}},
        {{0.0f, 1.0f, 0.0f, 1.0f}, {87.73, -86.18, 83.18}},
        {{0.0f, 0.0f, 1.0f, 1.0f}, {32.30, 79.19, -107.86}},
    };
    for (const Case& c : cases) {
        const glm::dvec3 lab = LabOfScreen(c.srgb);
        EXPECT_NEAR(glm::distance(lab, c.lab), 0.0, 0.05) << lab.x << " " << lab.y << " " << lab.z;
    }
    // The simulation keeps greys grey: a dichromat tells light from dark as anyone does.
    for (const Deficiency& d : Deficiencies()) {
        const glm::dvec3 grey = SimulatedLab({0.5f, 0.5f, 0.5f, 1.0f}, d.m);
        EXPECT_NEAR(glm::length(glm::dvec2(grey.y, grey.z)), 0.0, 0.5) << d.name;
    }
}

// Wherever a deficiency brings two pairs' colours close, their symbols must tell them apart. The
// closest pairs are printed (and recorded in the test report) for the docs' table.
TEST(ColorVision, ConfusablePairsHaveDistinctSymbols) {
    for (const Deficiency& d : Deficiencies()) {
        const std::vector<PairDistance> distances = Distances(d.m);
        std::string closest;
        for (std::size_t i = 0; i < 3; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "%s%s/%s %.1f", i ? ", " : "",
                          PairName(distances[i].a).c_str(), PairName(distances[i].b).c_str(),
                          distances[i].deltaE);
            closest += line;
        }
        std::printf("%s: closest pairs (CIE76) %s\n", d.name, closest.c_str());
        ::testing::Test::RecordProperty(std::string(d.name) + "_closest", closest);

        // Every dichromacy confuses some of a palette this saturated: none below the line would
        // mean the simulation does nothing.
        EXPECT_LT(distances.front().deltaE, kConfusable) << d.name;
        for (const PairDistance& p : distances) {
            if (p.deltaE >= kConfusable) break;
            const std::string a = ColorSymbols::IconOf(static_cast<RopeColors>(2 * p.a));
            const std::string b = ColorSymbols::IconOf(static_cast<RopeColors>(2 * p.b));
            EXPECT_NE(a, b) << d.name << ": " << PairName(p.a) << "/" << PairName(p.b);
            EXPECT_GT(Difference(a, b), 0.2) << d.name << ": " << a << " and " << b;
        }
    }
}

}  // namespace
