#version 330 core
// Lit scene pass: a sun (lights[0], a direction: w = 0) that casts the shadow map, and
// a yellow spot lamp (lights[1], a point: w = 1) with a soft cone edge between its two
// cut-off cosines. Blinn-Phong with the material's shininess; the mesh texture is
// multiplied in when texture_bool is 1; transparent meshes blend with partial alpha.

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

const int LIGHT_COUNT = 2;
const int SUN = 0;
const float TRANSPARENT_ALPHA = 0.45;
// Distance fall-off of the lamp: 1 / (1 + k1 d + k2 d^2), about half at 7 units.
const float LAMP_LINEAR = 0.07;
const float LAMP_QUADRATIC = 0.017;
// Light that still reaches shadowed ground, so shadows stay readable, never black.
const float SHADOW_FLOOR = 0.25;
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
uniform Light lights[LIGHT_COUNT];
uniform vec3 view_pos;
uniform sampler2DShadow shadow_map;  // depth compare (LEQUAL), unit 0
uniform sampler2D color_texture;
uniform int texture_bool;
uniform int transparent;

out vec4 fragment_color;

// 1 where the sun reaches the fragment, 0 in full shadow. The depth-compare sampler
// filters linearly, so one lookup already averages the four nearest texels: soft
// enough edges at a ninth of the cost of a 3 x 3 kernel, which a software rasteriser
// feels. Fragments outside the sun's view volume count as lit.
float sunVisibility(vec3 normal, vec3 toSun) {
  if (shadow_coords.w <= 0.0) return 1.0;
  vec3 coords = shadow_coords.xyz / shadow_coords.w;
  if (any(lessThan(coords, vec3(0.0))) || any(greaterThan(coords, vec3(1.0)))) return 1.0;
  // Slope-scaled bias on top of the depth pass's polygon offset against acne.
  float bias = clamp(0.0005 * tan(acos(clamp(dot(normal, toSun), 0.0, 1.0))), 0.0, 0.002);
  return texture(shadow_map, vec3(coords.xy, coords.z - bias));
}

void main() {
  vec3 normal = normalize(world_normal);
  vec3 toViewer = normalize(view_pos - world_position);

  vec4 texel = texture_bool == 1 ? texture(color_texture, tex_coords) : vec4(1.0);
  vec3 ambientColour = material.ambient * texel.rgb;
  vec3 diffuseColour = material.diffuse * texel.rgb;

  float sky = mix(AMBIENT_FROM_BELOW, AMBIENT_FROM_ABOVE, 0.5 + 0.5 * normal.y);
  vec3 colour = vec3(0.0);
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    Light light = lights[i];
    vec3 toLight;
    float strength = 1.0;
    if (light.position.w == 0.0) {
      toLight = normalize(light.position.xyz);
    } else {
      vec3 offset = light.position.xyz - world_position;
      float distance = length(offset);
      toLight = offset / max(distance, 1e-4);
      float theta = dot(toLight, normalize(-light.cone_direction));
      float edge = max(light.cutOff - light.outerCutOff, 1e-4);
      strength = smoothstep(0.0, 1.0, clamp((theta - light.outerCutOff) / edge, 0.0, 1.0));
      strength /= 1.0 + LAMP_LINEAR * distance + LAMP_QUADRATIC * distance * distance;
    }

    float facing = max(dot(normal, toLight), 0.0);
    vec3 halfway = normalize(toLight + toViewer);
    float exponent = max(material.shininess, 1.0) * BLINN_EXPONENT_SCALE;
    float shine = facing > 0.0 ? SPECULAR_STRENGTH * pow(max(dot(normal, halfway), 0.0), exponent) : 0.0;

    float visibility = 1.0;
    if (i == SUN) visibility = mix(SHADOW_FLOOR, 1.0, sunVisibility(normal, toLight));

    colour += sky * light.ambient * ambientColour;
    colour += strength * visibility *
              (light.diffuse * facing * diffuseColour + light.specular * shine * material.specular);
  }

  float alpha = transparent == 1 ? TRANSPARENT_ALPHA * texel.a : 1.0;
  fragment_color = vec4(colour, alpha);
}
