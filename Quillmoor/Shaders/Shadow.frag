#version 330 core
// Lit scene pass: a sun (lights[0], a direction: w = 0) that casts the shadow map, and
// a yellow spot lamp (lights[1], a point: w = 1) with a soft cone edge between its two
// cut-off cosines. Blinn-Phong with the material's shininess; the mesh texture is
// multiplied in when texture_bool is 1; transparent meshes blend with partial alpha.
//
// Cost: a software rasteriser runs every instruction for every fragment, both sides
// of a branch included, so each light gets only the work of its own kind.

struct Material {
  vec3 ambient;
  vec3 diffuse;
  vec3 specular;
  float shininess;
};

struct Light {
  vec4 position;         // w = 0: direction towards the light; w = 1: world position
  vec3 ambient;
  vec3 diffuse;
  vec3 specular;
  vec3 cone_direction;   // spot axis, world space
  float cutOff;          // cosine of the inner cone: full light inside
  float outerCutOff;     // cosine of the outer cone: no light outside
};

const int SUN = 0;   // a direction
const int LAMP = 1;  // a point with a cone
const float TRANSPARENT_ALPHA = 0.45;
// Distance fall-off of the lamp: 1 / (1 + k1 d + k2 d^2), about half at 7 units.
const float LAMP_LINEAR = 0.07;
const float LAMP_QUADRATIC = 0.017;
// Light that still reaches shadowed ground, so shadows stay readable, never black.
const float SHADOW_FLOOR = 0.25;
// Slope-scaled depth bias against acne, on top of the depth pass's polygon offset:
// BIAS_SLOPE * tan(angle to the sun), at most BIAS_SLOPE * MAX_TANGENT.
const float BIAS_SLOPE = 0.0005;
const float MAX_TANGENT = 4.0;
// Blinn-Phong needs about four times Phong's exponent for a highlight of the same
// size; the material's shininess is given in Phong's terms.
const float BLINN_EXPONENT_SCALE = 4.0;
// Highlights stay soft on the matte cartoon surfaces.
const float SPECULAR_STRENGTH = 0.5;
// Ambient light as from an open sky: surfaces facing up get more than those facing
// down, so sides turned away from the sun keep their shape.
const float AMBIENT_FROM_BELOW = 0.8;
const float AMBIENT_FROM_ABOVE = 2.0;

in vec3 world_position;
in vec3 world_normal;
in vec2 tex_coords;
in vec4 shadow_coords;

uniform Material material;
uniform Light lights[2];
uniform vec3 view_pos;
uniform sampler2DShadow shadow_map;  // depth compare (LEQUAL), unit 0
uniform sampler2D color_texture;
uniform int texture_bool;
uniform int transparent;

out vec4 fragment_color;

// 1 where the sun reaches the fragment, 0 in full shadow; sunFacing is the cosine of
// the angle between the normal and the sun, at least 0. The depth-compare sampler
// filters linearly, so one lookup already averages the four nearest texels.
// Fragments outside the sun's view volume count as lit.
float sunVisibility(float sunFacing) {
  vec3 coords = shadow_coords.xyz / shadow_coords.w;
  bool outside = shadow_coords.w <= 0.0 || any(lessThan(coords, vec3(0.0))) || any(greaterThan(coords, vec3(1.0)));
  float tangent = sqrt(max(1.0 - sunFacing * sunFacing, 0.0)) / max(sunFacing, 1e-6);
  float bias = BIAS_SLOPE * min(tangent, MAX_TANGENT);
  float lit = texture(shadow_map, vec3(coords.xy, coords.z - bias));
  return outside ? 1.0 : lit;
}

// Blinn-Phong highlight of a light in direction toLight; 0 on a surface facing away.
float highlight(vec3 normal, vec3 toLight, vec3 toViewer, float facing, float exponent) {
  vec3 halfway = normalize(toLight + toViewer);
  return facing > 0.0 ? SPECULAR_STRENGTH * pow(max(dot(normal, halfway), 0.0), exponent) : 0.0;
}

void main() {
  vec3 normal = normalize(world_normal);
  vec3 toViewer = normalize(view_pos - world_position);
  vec4 texel = texture_bool == 1 ? texture(color_texture, tex_coords) : vec4(1.0);
  vec3 diffuseColour = material.diffuse * texel.rgb;
  float sky = mix(AMBIENT_FROM_BELOW, AMBIENT_FROM_ABOVE, 0.5 + 0.5 * normal.y);
  float exponent = max(material.shininess, 1.0) * BLINN_EXPONENT_SCALE;
  vec3 colour = sky * (lights[SUN].ambient + lights[LAMP].ambient) * material.ambient * texel.rgb;

  vec3 toSun = normalize(lights[SUN].position.xyz);
  float sunFacing = max(dot(normal, toSun), 0.0);
  float sunShine = highlight(normal, toSun, toViewer, sunFacing, exponent);
  float sunLight = mix(SHADOW_FLOOR, 1.0, sunVisibility(sunFacing));
  colour += sunLight * (lights[SUN].diffuse * sunFacing * diffuseColour +
                        lights[SUN].specular * sunShine * material.specular);

  vec3 offset = lights[LAMP].position.xyz - world_position;
  float distance = length(offset);
  vec3 toLamp = offset / max(distance, 1e-4);
  float theta = dot(toLamp, normalize(-lights[LAMP].cone_direction));
  float edge = max(lights[LAMP].cutOff - lights[LAMP].outerCutOff, 1e-4);
  float lampLight = smoothstep(0.0, 1.0, clamp((theta - lights[LAMP].outerCutOff) / edge, 0.0, 1.0));
  lampLight /= 1.0 + LAMP_LINEAR * distance + LAMP_QUADRATIC * distance * distance;
  float lampFacing = max(dot(normal, toLamp), 0.0);
  float lampShine = highlight(normal, toLamp, toViewer, lampFacing, exponent);
  colour += lampLight * (lights[LAMP].diffuse * lampFacing * diffuseColour +
                         lights[LAMP].specular * lampShine * material.specular);

  float alpha = transparent == 1 ? TRANSPARENT_ALPHA * texel.a : 1.0;
  fragment_color = vec4(colour, alpha);
}
