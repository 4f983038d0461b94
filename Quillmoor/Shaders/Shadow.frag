#version 330 core
// Lit scene pass: a sun (lights[0], a direction) that casts the shadow map, and a
// yellow spot lamp (lights[1], a point) with a soft cone edge between its two
// cut-off cosines. Blinn-Phong with the material's shininess; the mesh texture is
// multiplied in when texture_bool is 1; transparent meshes blend with partial alpha.
//
// Cost: a software rasteriser runs every instruction for every fragment, both sides
// of a branch included, so the work is written without branches and with as few
// divisions, roots and exponentials as the picture allows; what depends on uniforms
// alone (material and light colours, directions, the cone) comes flat from the
// vertex shader, which declares the material and lights.

struct Light {
  vec4 position;         // w = 1 for the lamp: its world position
  vec3 ambient;
  vec3 diffuse;
  vec3 specular;
  vec3 cone_direction;
  float cutOff;
  float outerCutOff;
};

const int LAMP = 1;

const float TRANSPARENT_ALPHA = 0.45;
// Distance fall-off of the lamp: 1 / (1 + k1 d + k2 d^2), about half at 7 units.
const float LAMP_LINEAR = 0.07;
const float LAMP_QUADRATIC = 0.017;
// Light that still reaches shadowed ground, so shadows stay readable, never black.
const float SHADOW_FLOOR = 0.25;
// Ambient light as from an open sky: surfaces facing up get more than those facing
// down, so sides turned away from the sun keep their shape; strong enough that a
// surface turned from the sun keeps its colour readable (a little under half its
// sunlit brightness), never sinking towards black.
const float AMBIENT_FROM_BELOW = 4.5;
const float AMBIENT_FROM_ABOVE = 6.0;
// A coat of paint hides the texture's colours and keeps its light and dark as texture
// detail around the paint's own colour, so that painting changes a surface plainly
// even where the paint is close to the texture's colour (brown on bark).
const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);
const float COAT_BASE = 0.35;
const float COAT_DETAIL = 0.75;
// Slope-scaled depth bias against acne, on top of the depth pass's polygon offset:
// BIAS_SLOPE * tan(angle to the sun), up to BIAS_SLOPE * MAX_TANGENT.
const float BIAS_SLOPE = 0.0005;
const float MAX_TANGENT = 4.0;

in vec3 world_position;
in vec3 world_normal;
in vec2 tex_coords;
in vec4 shadow_coords;
flat in vec3 sun_direction;
flat in vec3 lamp_axis;
flat in vec2 lamp_cone;
flat in float highlight_rate;
flat in vec3 ambient_colour;
flat in vec3 sun_diffuse;
flat in vec3 sun_specular;
flat in vec3 lamp_diffuse;
flat in vec3 lamp_specular;
flat in float paint_coat;

uniform Light lights[2];
uniform vec3 view_pos;
uniform sampler2DShadow shadow_map;  // depth compare (LEQUAL), unit 0
uniform sampler2D color_texture;
uniform int texture_bool;
uniform int transparent;

out vec4 fragment_color;

// Blinn-Phong highlight (n.h)^k of a light, for unit n, l and v: h = (l + v) / |l + v|
// with |l + v|^2 = 2 + 2 l.v, and x^k taken as exp(k (x - 1)), one exponential
// instead of a power: ln x ~ x - 1 wherever a highlight this sharp is bright enough
// to see (within 1/255 at the game's shininess). 0 for a surface facing away.
float highlight(float normalDotLight, float normalDotViewer, float lightDotViewer) {
  float normalDotHalfway = (normalDotLight + normalDotViewer) * inversesqrt(max(2.0 + 2.0 * lightDotViewer, 1e-8));
  float shine = exp2(highlight_rate * (max(normalDotHalfway, 0.0) - 1.0));
  return normalDotLight > 0.0 ? shine : 0.0;
}

// 1 where the sun reaches the fragment, 0 in full shadow. The depth-compare sampler
// filters linearly, so one lookup already averages the four nearest texels.
// Fragments outside the sun's view volume count as lit.
float sunVisibility(float sunFacing) {
  vec3 coords = shadow_coords.xyz / shadow_coords.w;
  bool outside = shadow_coords.w <= 0.0 || any(lessThan(coords, vec3(0.0))) || any(greaterThan(coords, vec3(1.0)));
  float tangentSquared = 1.0 / max(sunFacing * sunFacing, 1e-12) - 1.0;
  float bias = BIAS_SLOPE * sqrt(clamp(tangentSquared, 0.0, MAX_TANGENT * MAX_TANGENT));
  float lit = texture(shadow_map, vec3(coords.xy, coords.z - bias));
  return outside ? 1.0 : lit;
}

void main() {
  vec3 normal = normalize(world_normal);
  vec3 toViewer = normalize(view_pos - world_position);
  float normalDotViewer = dot(normal, toViewer);
  vec4 texel = texture_bool == 1 ? texture(color_texture, tex_coords) : vec4(1.0);
  vec3 albedo = mix(texel.rgb, vec3(COAT_BASE + COAT_DETAIL * dot(texel.rgb, LUMA)), paint_coat);
  float sky = mix(AMBIENT_FROM_BELOW, AMBIENT_FROM_ABOVE, 0.5 + 0.5 * normal.y);

  float sunCosine = dot(normal, sun_direction);
  float sunFacing = max(sunCosine, 0.0);
  float sunLight = mix(SHADOW_FLOOR, 1.0, sunVisibility(sunFacing));
  float sunShine = highlight(sunCosine, normalDotViewer, dot(sun_direction, toViewer));

  vec3 offset = lights[LAMP].position.xyz - world_position;
  float distanceSquared = dot(offset, offset);
  float inverseDistance = inversesqrt(max(distanceSquared, 1e-8));
  vec3 toLamp = offset * inverseDistance;
  float lampLight = smoothstep(0.0, 1.0, (dot(toLamp, lamp_axis) - lamp_cone.x) * lamp_cone.y) /
                    (1.0 + LAMP_LINEAR * distanceSquared * inverseDistance + LAMP_QUADRATIC * distanceSquared);
  float lampCosine = dot(normal, toLamp);
  float lampShine = highlight(lampCosine, normalDotViewer, dot(toLamp, toViewer));

  vec3 diffuse = sky * ambient_colour + (sunLight * sunFacing) * sun_diffuse +
                 (lampLight * max(lampCosine, 0.0)) * lamp_diffuse;
  vec3 colour = albedo * diffuse + (sunLight * sunShine) * sun_specular + (lampLight * lampShine) * lamp_specular;
  float alpha = transparent == 1 ? TRANSPARENT_ALPHA * texel.a : 1.0;
  fragment_color = vec4(colour, alpha);
}
