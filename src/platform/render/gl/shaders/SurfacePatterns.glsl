// The surface patterns, one program's compiled in as PATTERN (the numbers of SurfaceTexture); the
// bricks' program lays stone blocks and flagstones too, told apart by `kind`.
// Each gives the albedo's tint and a relief: the light the pattern's own slopes catch from a key
// direction, taken from its height function's gradient, so the depth reads without a texture read.
// Patterns from bricks on are made for unit boxes: their edges darken in the fragment shader, but
// for earth and grass, which lie on floors whose edges are rarely seen.

const float kStripes = 2.0;   // drawn by the plain program, in the fragment shader itself
const float kStone = 6.0;
const float kFlagstones = 11.0;
const float kSkin = 12.0;
const float kCloth = 13.0;

struct SurfaceLook {
    vec3 tint;
    float relief;   // scales the light: 1 on a flat face
};

// Up and a little aside along the face: on walls the pattern's y is the world's up.
const vec2 kKeyLight = vec2(0.45, 0.89);

// A cell raised over the grooves around it, `f` its place within the cell and `size` the cell in
// pattern units: x is the height, 0 in a groove and 1 on the face past the bevel; y is the key light
// the bevel's slope catches: a face tilts against its height's gradient, so an edge whose height
// falls towards the light faces it.
vec2 CellRelief(vec2 f, vec2 size, float groove, float bevel)
{
    vec2 edge = min(f, 1.0 - f) * size;
    bool acrossX = edge.x < edge.y;
    float nearest = acrossX ? edge.x : edge.y;
    float height = clamp((nearest - groove) / bevel, 0.0, 1.0);
    float facing = acrossX ? (f.x < 0.5 ? kKeyLight.x : -kKeyLight.x) : (f.y < 0.5 ? kKeyLight.y : -kKeyLight.y);
    bool onSlope = nearest > groove && nearest < groove + bevel;
    return vec2(height, onSlope ? -facing : 0.0);
}

// A cheap wavy field in [0, 1], for wear and grain where value noise would cost four hashes.
float Ripple(vec2 p)
{
    vec2 t = abs(fract(p * vec2(1.0, 1.37) + vec2(p.y * 0.61, p.x * 0.43)) - 0.5);
    return t.x + t.y;
}

// A second number from a hash, for a second property of the same cell.
float Rehash(float h) { return fract(h * 13.73 + 0.31); }

// `detail` is 1 near the eye and falls to 0 further off, where the finest parts of a pattern would
// only shimmer between pixels.
SurfaceLook Pattern(vec2 p, float detail, float kind)
{
#if PATTERN == 1   // noise; skin and cloth, told apart by `kind`, share its program
    float broad = ValueNoise(p * 3.0);
    float fine = ValueNoise(p * 9.0);
    // Skin: blotched, with soft bumps and folds that catch the key light. The bumps' slope is the
    // broad noise's rise towards the light.
    float bumps = ValueNoise(p * 3.0 + kKeyLight * 0.12) - broad;
    float wrinkle = fract(p.y * 1.6 + 0.9 * broad) - 0.5;
    float crease = smoothstep(0.0, 0.3, abs(wrinkle));
    vec3 skin = vec3(0.62 + 0.55 * broad) * (0.92 + 0.16 * fine) * mix(0.84, 1.0, crease);
    float skinRelief = 1.0 + detail * (1.6 * bumps + 0.25 * (1.0 - crease) * sign(wrinkle));
    // Cloth: a weave of threads over and under each other, worn and stained in patches.
    vec2 thread = fract(p * 6.0) - 0.5;
    bool warpOver = mod(floor(p.x * 6.0) + floor(p.y * 6.0), 2.0) < 1.0;
    float across = warpOver ? thread.x : thread.y;
    float weave = 1.0 - 4.0 * across * across;
    vec3 cloth = vec3((0.7 + 0.3 * weave) * (0.75 + 0.45 * broad) * (0.95 + 0.1 * fine));
    float clothRelief = 1.0 + 0.6 * detail * across * (warpOver ? kKeyLight.x : kKeyLight.y) * -2.0;
    vec3 plain = vec3(0.72 + 0.4 * (0.65 * broad + 0.35 * fine));
    vec3 tint = kind == kSkin ? skin : (kind == kCloth ? cloth : plain);
    float relief = kind == kSkin ? skinRelief : (kind == kCloth ? clothRelief : 1.0);
    return SurfaceLook(tint, relief);
#elif PATTERN == 3 // checker
    return SurfaceLook(vec3(mod(floor(p.x) + floor(p.y), 2.0) < 0.5 ? 1.0 : 0.62), 1.0);
#elif PATTERN == 4 // masonry, unit-long: bricks in half-unit rows bonded by half a brick; stone
                   // blocks in half-unit courses and flagstones in rows of 1/1.4, each row set off at random
    bool brick = kind < kStone;
    bool flag = kind == kFlagstones;
    float rows = flag ? 1.4 : 2.0;
    float row = floor(p.y * rows);
    float x = p.x + (brick ? mod(row, 2.0) * 0.5 : Hash(vec2(row, kind)));
    vec2 cell = vec2(floor(x), row);
    vec2 relief = CellRelief(vec2(fract(x), fract(p.y * rows)), vec2(1.0, 1.0 / rows), brick ? 0.025 : (flag ? 0.03 : 0.018),
                             brick ? 0.035 : (flag ? 0.06 : 0.05));
    float tone = Hash(cell);
    float second = Rehash(tone);
    float wearing = flag ? 0.22 : (brick ? 0.14 : 0.2);
    float wear = 1.0 - 0.5 * wearing + wearing * Ripple(p * (brick ? vec2(5.3, 7.1) : vec2(3.1, 3.7)) + cell * 1.7);
    // Now and then a burnt brick; stones and slabs lean warm or cool.
    vec3 shift = brick ? mix(vec3(1.0), vec3(0.78, 0.82, 0.9), step(0.82, second))
                       : mix(vec3(1.04, 1.0, 0.93), vec3(0.93, 0.97, 1.05), second);
    vec3 joint = brick ? vec3(0.5, 0.48, 0.45) : vec3(0.3);
    return SurfaceLook(mix(joint, (0.76 + 0.35 * tone) * wear * shift, relief.x), 1.0 + 0.55 * relief.y);
#elif PATTERN == 5 // planks: quarter-unit boards with gaps and butt joints, a shade each, grain along them
    float board = floor(p.y * 4.0);
    float tone = Hash(vec2(board, 3.0));
    float along = p.x * 0.35 + tone * 7.0;
    vec2 relief = CellRelief(vec2(fract(along), fract(p.y * 4.0)), vec2(1.0 / 0.35, 0.25), 0.012, 0.02);
    float piece = Hash(vec2(floor(along), board));
    float grain = fract((p.y * 4.0 - board) * 5.0 + 0.9 * Ripple(vec2(p.x * 0.7, p.y * 3.0)) + piece * 3.0);
    float shade = (0.74 + 0.3 * piece) * (0.98 + 0.16 * detail * (grain - 0.5));
    return SurfaceLook(vec3(mix(0.3, shade, relief.x)), 1.0 + 0.45 * relief.y);
#elif PATTERN == 7 // metal: riveted plates a unit by half, with rust gathering in patches and at seams
    vec2 f = fract(p * vec2(1.0, 2.0));
    vec2 plate = floor(p * vec2(1.0, 2.0));
    vec2 relief = CellRelief(f, vec2(1.0, 0.5), 0.008, 0.012);
    vec2 local = f * vec2(1.0, 0.5);
    // The rivets run along the top and bottom of each plate, eight to a unit.
    vec2 toRivet = vec2((fract(local.x * 8.0) - 0.5) * 0.125, local.y - (local.y < 0.25 ? 0.04 : 0.46));
    float dome = 1.0 - dot(toRivet, toRivet) * 1600.0;
    float rivet = dome > 0.0 ? 1.0 : 0.0;
    float tone = Hash(plate);
    float rust = smoothstep(0.62, 0.88, ValueNoise(p * 2.3 + tone * 9.0) + 0.3 * (1.0 - relief.x));
    vec3 steel = vec3(0.82 + 0.26 * tone) * (0.99 + 0.08 * detail * (Ripple(p * vec2(1.3, 37.0)) - 0.5));
    vec3 tint = mix(steel, vec3(1.25, 0.62, 0.32), rust) * mix(0.45, 1.0, relief.x) * (1.0 + 0.25 * rivet);
    float catchLight = relief.y + rivet * dot(toRivet, kKeyLight) * 40.0;
    return SurfaceLook(tint, 1.0 + 0.5 * catchLight);
#elif PATTERN == 8 // earth: lumpy soil, damp patches, a scatter of pebbles
    float lumps = ValueNoise(p * 2.0);
    float fine = 0.5 + detail * (Ripple(p * vec2(6.3, 7.9)) - 0.5);
    // A pebble in one cell of five or so, set off its cell's middle and sized by the cell's hash.
    float stoneHash = Hash(floor(p * 4.0));
    vec2 toStone = fract(p * 4.0) - 0.5 - (vec2(stoneHash, Rehash(stoneHash)) - 0.5) * 0.5;
    float pebble = stoneHash > 0.82 ? max(1.0 - dot(toStone, toStone) * (14.0 + 30.0 * Rehash(stoneHash)), 0.0) : 0.0;
    vec3 soil = vec3(0.75 + 0.4 * lumps) * (0.92 + 0.16 * fine);
    vec3 tint = mix(soil, vec3(1.25, 1.22, 1.15) * (0.8 + 0.3 * stoneHash), step(0.001, pebble));
    return SurfaceLook(tint, 0.92 + 0.16 * fine + (pebble > 0.0 ? dot(toStone, kKeyLight) * 1.6 : 0.0));
#elif PATTERN == 9 // grass: clumps of green with dry and bare patches, blades near the eye
    float clumps = ValueNoise(p * 1.4);
    float blades = 0.5 + 0.6 * detail * (Ripple(p * vec2(9.1, 11.3) + clumps * 1.7) - 0.5);
    vec3 green = vec3(0.75 + 0.5 * blades);
    vec3 dry = vec3(1.25, 1.1, 0.72) * (0.8 + 0.3 * blades);
    vec3 tint = mix(green, dry, smoothstep(0.62, 0.88, clumps));
    return SurfaceLook(mix(tint, vec3(0.9, 0.6, 0.5), smoothstep(0.12, 0.02, clumps)), 0.9 + 0.2 * blades);
#elif PATTERN == 10 // bones: staggered rows of rounded ends, a skull among them here and there
    float row = floor(p.y * 4.0);
    float x = p.x * 3.0 + mod(row, 2.0) * 0.5;
    vec2 cell = vec2(floor(x), row);
    vec2 centre = (vec2(fract(x), fract(p.y * 4.0)) - 0.5) * vec2(2.2, 2.4);
    float height = 1.0 - dot(centre, centre);
    float tone = Hash(cell);
    // A skull's two sockets sit above the middle of its end.
    vec2 socket = vec2(abs(centre.x) - 0.38, centre.y - 0.12);
    float hollow = tone > 0.7 && dot(socket, socket) < 0.06 ? 0.25 : 1.0;
    vec3 bone = (0.8 + 0.3 * tone) * mix(vec3(1.05, 1.0, 0.88), vec3(0.95, 0.9, 0.75), Rehash(tone));
    vec3 tint = mix(vec3(0.15), bone * hollow, smoothstep(-0.05, 0.2, height));
    float catchLight = height > 0.0 ? dot(centre, kKeyLight) * 0.55 : 0.0;
    return SurfaceLook(tint, 1.0 + catchLight);
#else
    return SurfaceLook(vec3(1.0), 1.0);
#endif
}
