/*
 * Keeps one fixed Design per fighter in a static table and looks it up by FighterId. Each row sets
 * the fighter's body proportions in pixels, which includes the joint radii, limb lengths and head
 * ellipse. It also sets eight materials made by make_material from RGB colours, some with a second
 * number. Sleeve, trouser-leg and wrap amounts, along with an Attack, complete each row. The
 * lookup relies only on the rows sitting in the same order as FighterId's values. It does no
 * searching, so the row's position is its identity and its .id field is not consulted.
 */
#include "designs.h"

namespace paint {
namespace {

// In the order of FighterId.
const Design DESIGNS[] = {
    // wiry brawler of the streets: teal vest, orange sash, red headband, wrapped hands and feet
    {.id = FighterId::Lean,
     .body = {.thigh = 22, .shin = 21, .foot_len = 11, .foot_r = 2.4f, .foot_h = 4.6f,
              .hip_r = 4.8f, .knee_r = 3.7f, .ankle_r = 2.5f, .hip_half = 2.2f, .torso = 26,
              .chest_rx = 8.6f, .chest_ry = 10, .belly_r = 6.6f, .pelvis_rx = 8, .pelvis_ry = 5.6f,
              .shoulder_drop = 3, .shoulder_half = 4.2f, .upper_arm = 16, .forearm = 15,
              .sh_r = 3.6f, .el_r = 3.0f, .wr_r = 2.4f, .fist_r = 3.5f, .neck_len = 3, .neck_r = 2.8f,
              .head_rx = 6.8f, .head_ry = 7.7f},
     .skin = make_material({176, 112, 70}),
     .hair = make_material({40, 32, 30}, 0.25f),
     .top = make_material({28, 150, 140}),
     .pants = make_material({46, 56, 100}),
     .shoes = make_material({70, 50, 44}, 0.3f),
     .gloves = make_material({236, 232, 220}),
     .belt = make_material({236, 132, 28}),
     .extra = make_material({206, 36, 40}),
     .sleeve = 0,
     .pant_len = 0.7f,
     .wraps = 0.35f,
     .attack = Attack::Jab},
    // broad brawler: maroon shirt, olive cargo trousers, boots, amber gloves, shades
    {.id = FighterId::Bruiser,
     .body = {.thigh = 21, .shin = 19.5f, .foot_len = 12, .foot_r = 3.0f, .foot_h = 5.2f,
              .hip_r = 6.6f, .knee_r = 5.0f, .ankle_r = 3.7f, .hip_half = 3.2f, .torso = 27,
              .chest_rx = 13.5f, .chest_ry = 10, .belly_r = 8, .pelvis_rx = 9.5f, .pelvis_ry = 7,
              .shoulder_drop = 3.5f, .shoulder_half = 8, .upper_arm = 15.5f, .forearm = 14.5f,
              .sh_r = 5.4f, .el_r = 4.6f, .wr_r = 3.6f, .fist_r = 5.4f, .neck_len = 2.2f, .neck_r = 4.8f,
              .head_rx = 7.4f, .head_ry = 8.2f},
     .skin = make_material({232, 182, 146}),
     .hair = make_material({104, 64, 36}, 0.25f),
     .top = make_material({140, 32, 54}),
     .pants = make_material({98, 104, 62}),
     .shoes = make_material({58, 46, 40}, 0.25f),
     .gloves = make_material({226, 168, 40}),
     .belt = make_material({60, 40, 30}),
     .extra = make_material({26, 26, 34}, 0.5f),
     .sleeve = 0.42f,
     .pant_len = 1,
     .wraps = 0.22f,
     .attack = Attack::Haymaker},
    // nimble street kicker: orange hoodie, grey joggers, white trainers
    {.id = FighterId::Quick,
     .body = {.thigh = 23, .shin = 23, .foot_len = 11, .foot_r = 2.3f, .foot_h = 4.2f,
              .hip_r = 4.4f, .knee_r = 3.3f, .ankle_r = 2.3f, .hip_half = 2.0f, .torso = 24,
              .chest_rx = 7.6f, .chest_ry = 9.2f, .belly_r = 6, .pelvis_rx = 7.4f, .pelvis_ry = 5.4f,
              .shoulder_drop = 2.8f, .shoulder_half = 3.8f, .upper_arm = 15, .forearm = 14,
              .sh_r = 3.1f, .el_r = 2.6f, .wr_r = 2.1f, .fist_r = 3.0f, .neck_len = 2.6f, .neck_r = 2.6f,
              .head_rx = 6.1f, .head_ry = 6.9f},
     .skin = make_material({214, 160, 118}),
     .hair = make_material({30, 26, 24}, 0.2f),
     .top = make_material({238, 112, 28}),
     .pants = make_material({112, 114, 126}),
     .shoes = make_material({238, 238, 232}),
     .gloves = make_material({50, 50, 56}),
     .belt = make_material({70, 70, 80}),
     .extra = make_material({40, 60, 150}),
     .sleeve = 1.0f,
     .pant_len = 1,
     .wraps = 0.2f,
     .attack = Attack::HighKick},
    // hulking dock bruiser: studded leather vest, red trousers, iron bracers, topknot
    {.id = FighterId::Brute,
     .body = {.thigh = 17, .shin = 16, .foot_len = 13, .foot_r = 3.4f, .foot_h = 5.6f,
              .hip_r = 7.6f, .knee_r = 6.0f, .ankle_r = 4.6f, .hip_half = 3.8f, .torso = 27,
              .chest_rx = 16.5f, .chest_ry = 14, .belly_r = 12.5f, .pelvis_rx = 13, .pelvis_ry = 8.5f,
              .shoulder_drop = 4.5f, .shoulder_half = 9.5f, .upper_arm = 16, .forearm = 15.5f,
              .sh_r = 6.6f, .el_r = 5.8f, .wr_r = 4.6f, .fist_r = 6.6f, .neck_len = 1.2f, .neck_r = 6.2f,
              .head_rx = 6.4f, .head_ry = 6.9f},
     .skin = make_material({206, 140, 104}),
     .hair = make_material({26, 24, 28}, 0.2f),
     .top = make_material({74, 52, 40}, 0.3f),
     .pants = make_material({128, 36, 32}),
     .shoes = make_material({92, 60, 38}, 0.3f),
     .gloves = make_material({150, 156, 166}, 0.5f),
     .belt = make_material({40, 34, 30}),
     .extra = make_material({150, 156, 166}),
     .sleeve = 0,
     .pant_len = 1,
     .wraps = 0.4f,
     .attack = Attack::Lunge},
};

} // namespace

// Indexes the table by the enum's integer value, so a fighter id added to FighterId needs its row
// inserted at the matching position. The returned reference is to static data, so it stays valid
// for the life of the program.
const Design &design_for(FighterId id) { return DESIGNS[int(id)]; }

} // namespace paint
