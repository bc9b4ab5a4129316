// Written by outil_donnees_images (images/outil_donnees_images.cpp): do not edit.
// clang-format off
#include "images/donnees_images.h"

#include <iterator>

namespace moteur::donnees {

namespace {

// +V alim at 15 pixels
const char *const encre0[] = {
    "...............................##..##............",
    ".......##.....##...............##..##............",
    "...##..##.....##...............##................",
    "...##...##...##........####....##..##..##.##..##.",
    "...##...##...##.......######...##..##..##########",
    "##########...##...........##...##..##..##..##..##",
    "########.##.##.........#####...##..##..##..##..##",
    "...##....##.##........######...##..##..##..##..##",
    "...##....##.##........##..##...##..##..##..##..##",
    "...##.....###.........#######..##..##..##..##..##",
    "..........###..........##..##..##..##..##..##..##",
};

// D3 at 15 pixels
const char *const encre1[] = {
    "######.....####.",
    "########..######",
    "##....###.##..##",
    "##.....##.....##",
    "##.....##...###.",
    "##.....##...###.",
    "##.....##.....##",
    "##....##..##..##",
    "########..######",
    "######.....####.",
};

// D2 at 15 pixels
const char *const encre2[] = {
    "######.....####.",
    "########..######",
    "##....###.##..##",
    "##.....##.....##",
    "##.....##....###",
    "##.....##...###.",
    "##.....##..###..",
    "##....##...##...",
    "########..######",
    "######....######",
};

// D0 at 15 pixels
const char *const encre3[] = {
    "######.....####.",
    "########...####.",
    "##....###.##..##",
    "##.....##.##..##",
    "##.....##.##..##",
    "##.....##.##..##",
    "##.....##.##..##",
    "##....##..##..##",
    "########...####.",
    "######.....####.",
};

// D1 at 15 pixels
const char *const encre4[] = {
    "######.....###..",
    "########..####..",
    "##....###.#.##..",
    "##.....##...##..",
    "##.....##...##..",
    "##.....##...##..",
    "##.....##...##..",
    "##....##....##..",
    "########..######",
    "######....######",
};

// RELAIS 2 at 13 pixels
const char *const encre5[] = {
    "######...######...##.......###.....##..#####.......####.",
    "##...##..##.......##.......#.#.....##.##...##.....##..##",
    "##...##..##.......##......##.##....##.##..........##..##",
    "##...##..##.......##......##.##....##.###.............##",
    "######...######...##......#...#....##..#####.........##.",
    "##..##...##.......##.....#######...##.....###.......##..",
    "##..##...##.......##.....##...##...##......##......##...",
    "##...##..##.......##.....##...##...##.##...##.....##....",
    "##...##..######...########.....##..##..#####......######",
};

// RELAIS 1 at 13 pixels
const char *const encre6[] = {
    "######...######...##.......###.....##..#####........##..",
    "##...##..##.......##.......#.#.....##.##...##......###..",
    "##...##..##.......##......##.##....##.##..........#.##..",
    "##...##..##.......##......##.##....##.###...........##..",
    "######...######...##......#...#....##..#####........##..",
    "##..##...##.......##.....#######...##.....###.......##..",
    "##..##...##.......##.....##...##...##......##.......##..",
    "##...##..##.......##.....##...##...##.##...##.......##..",
    "##...##..######...########.....##..##..#####......######",
};

// BOBINE 2 at 13 pixels
const char *const encre7[] = {
    "######.....####....######...##..##...##..######.......####.",
    "##...##...##..##...##...##..##..###..##..##..........##..##",
    "##...##..##....##..##...##..##..###..##..##..........##..##",
    "##...##..##....##..##...##..##..##.#.##..##..............##",
    "######...##....##..######...##..##.#.##..######.........##.",
    "##...##..##....##..##...##..##..##.#.##..##............##..",
    "##...##..##....##..##...##..##..##..###..##...........##...",
    "##...##...##..##...##...##..##..##..###..##..........##....",
    "######.....####....######...##..##...##..######......######",
};

// BOBINE 1 at 13 pixels
const char *const encre8[] = {
    "######.....####....######...##..##...##..######........##..",
    "##...##...##..##...##...##..##..###..##..##...........###..",
    "##...##..##....##..##...##..##..###..##..##..........#.##..",
    "##...##..##....##..##...##..##..##.#.##..##............##..",
    "######...##....##..######...##..##.#.##..######........##..",
    "##...##..##....##..##...##..##..##.#.##..##............##..",
    "##...##..##....##..##...##..##..##..###..##............##..",
    "##...##...##..##...##...##..##..##..###..##............##..",
    "######.....####....######...##..##...##..######......######",
};

// BOUSSOLE at 12 pixels
const char *const encre9[] = {
    "######....####...##...##...#####...#####....####...##......######",
    "##...##..##..##..##...##..##...##.##...##..##..##..##......##....",
    "##...##.##....##.##...##..##......##......##....##.##......##....",
    "##...##.##....##.##...##..###.....###.....##....##.##......##....",
    "######..##....##.##...##...#####...#####..##....##.##......######",
    "##...##.##....##.##...##......###.....###.##....##.##......##....",
    "##...##.##....##.##...##.......##......##.##....##.##......##....",
    "##...##..##..##..##...##..##...##.##...##..##..##..##......##....",
    "######....####....#####....#####...#####....####...######..######",
};

} // namespace

const EncreTexte encresTextes[] = {
    {u"+V alim", 15, 49, 11, encre0},
    {u"D3", 15, 16, 10, encre1},
    {u"D2", 15, 16, 10, encre2},
    {u"D0", 15, 16, 10, encre3},
    {u"D1", 15, 16, 10, encre4},
    {u"RELAIS 2", 13, 56, 9, encre5},
    {u"RELAIS 1", 13, 56, 9, encre6},
    {u"BOBINE 2", 13, 59, 9, encre7},
    {u"BOBINE 1", 13, 59, 9, encre8},
    {u"BOUSSOLE", 12, 65, 9, encre9},
};
const std::size_t nombreEncresTextes = std::size(encresTextes);

const QSize tailleFaceD3(29, 21);

const std::uint32_t pixelsFaceD3[] = {
    // row 0
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFF5EED8, 0xFFEDE3CB, 0xFFECE2CA, 0xFFEEE4CD, 0xFFF6EFDA,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 1
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFF9E8, 0xFFFEF9E7, 0xFFFEF9E7,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 2
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 3
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 4
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 5
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFEF9E7, 0xFFF9F2DE, 0xFFF2E9D4,
    // row 6
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFEF9E8,
    0xFFF9F3DF, 0xFFF3EAD4, 0xFFEDE3CB, 0xFFECE2CA, 0xFFECE2CA,
    // row 7
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFF9E7, 0xFFFAF3E0, 0xFFF3EBD5, 0xFFEDE4CC,
    0xFFECE2CA, 0xFFECE2CA, 0xFFECE2CA, 0xFFF0E7D1, 0xFFF7EFDB,
    // row 8
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE7, 0xFFFAF3E0, 0xFFF4EBD6, 0xFFEDE4CC, 0xFFECE2CA, 0xFFECE2CA, 0xFFECE2CA,
    0xFFF0E7D0, 0xFFF6EFDB, 0xFFFDF7E5, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 9
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFBF4E1,
    0xFFF4ECD6, 0xFFEEE5CD, 0xFFECE2CA, 0xFFECE2CA, 0xFFECE2CA, 0xFFEFE6CF, 0xFFF6EED9, 0xFFFCF7E4,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 10
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFBF5E2, 0xFFF4EDD8, 0xFFEEE4CD, 0xFFECE2CA,
    0xFFECE2CA, 0xFFECE2CA, 0xFFEFE5CE, 0xFFF5EED9, 0xFFFCF6E3, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 11
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFBF6E2, 0xFFF5EED8, 0xFFEFE5CE, 0xFFECE2CA, 0xFFECE2CA, 0xFFECE2CA, 0xFFEEE5CE,
    0xFFF5EED8, 0xFFFBF5E2, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 12
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFCF6E3, 0xFFF5EED9,
    0xFFEFE6CE, 0xFFECE2CA, 0xFFECE2CA, 0xFFECE2CA, 0xFFEEE4CD, 0xFFF4EDD7, 0xFFFBF5E2, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 13
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFCF7E4, 0xFFF6EEDA, 0xFFEFE6D0, 0xFFECE2CA, 0xFFECE2CA,
    0xFFECE2CA, 0xFFEEE5CD, 0xFFF4ECD6, 0xFFFAF4E0, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 14
    0xFFFDF8E5, 0xFFF6EFDA, 0xFFF0E7D0, 0xFFECE2CA, 0xFFECE2CA, 0xFFECE2CA, 0xFFEDE4CC, 0xFFF3EBD6,
    0xFFFAF3E0, 0xFFFFFAE7, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 15
    0xFFECE2CA, 0xFFECE2CA, 0xFFECE2CA, 0xFFEDE4CC, 0xFFF3EBD6, 0xFFF9F3E0, 0xFFFFF9E7, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 16
    0xFFEDE3CB, 0xFFF3EAD4, 0xFFF9F3DE, 0xFFFEF9E8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 17
    0xFFFEF9E7, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 18
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 19
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    // row 20
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
    0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8, 0xFFFFFAE8,
};

} // namespace moteur::donnees
