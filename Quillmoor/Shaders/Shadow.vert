#version 330 core
// Lit scene pass: meshes and cubes in world space, with the sun's shadow-map
// coordinates. Inputs sit where the mesh and cube vertex arrays deliver them.
// What depends on uniforms alone (directions, cone, the lights' colours times the
// material's) is worked out here and handed on flat: a vertex runs this once, while
// the fragment shader would redo it for every fragment.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;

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

const int SUN = 0;
const int LAMP = 1;
// Blinn-Phong needs about four times Phong's exponent for a highlight of the same
// size; the material's shininess is given in Phong's terms.
const float BLINN_EXPONENT_SCALE = 4.0;
const float LOG2_E = 1.4426950;
// Highlights stay soft on the matte cartoon surfaces.
const float SPECULAR_STRENGTH = 0.5;

uniform mat4 model;            // model to world
uniform mat4 view_proj;        // world to the camera's clip space
uniform mat4 light_view_proj;  // world to shadow-map texture space (bias included)
uniform Material material;
uniform Light lights[2];
uniform int texture_bool;

out vec3 world_position;
out vec3 world_normal;
out vec2 tex_coords;
out vec4 shadow_coords;
flat out vec3 sun_direction;    // towards the sun, unit length
flat out vec3 lamp_axis;        // along the lamp's beam reversed, unit length
flat out vec2 lamp_cone;        // outer cut-off cosine, 1 / (inner - outer)
flat out float highlight_rate;  // Blinn-Phong exponent times log2(e), for exp2
flat out vec3 ambient_colour;   // both lights' ambient times the material's
flat out vec3 sun_diffuse;      // light colour times material colour, per term
flat out vec3 sun_specular;
flat out vec3 lamp_diffuse;
flat out vec3 lamp_specular;
flat out float paint_coat;      // 1 for a painted textured mesh: the paint covers the texture

void main() {
  vec4 world = model * vec4(position, 1.0);
  world_position = world.xyz;
  // Normal matrix: keeps normals perpendicular under the cubes' non-uniform scales.
  world_normal = mat3(transpose(inverse(model))) * normal;
  tex_coords = uv;
  shadow_coords = light_view_proj * world;
  gl_Position = view_proj * world;

  sun_direction = normalize(lights[SUN].position.xyz);
  lamp_axis = normalize(-lights[LAMP].cone_direction);
  lamp_cone = vec2(lights[LAMP].outerCutOff, 1.0 / max(lights[LAMP].cutOff - lights[LAMP].outerCutOff, 1e-4));
  highlight_rate = max(material.shininess, 1.0) * BLINN_EXPONENT_SCALE * LOG2_E;
  ambient_colour = (lights[SUN].ambient + lights[LAMP].ambient) * material.ambient;
  sun_diffuse = lights[SUN].diffuse * material.diffuse;
  sun_specular = SPECULAR_STRENGTH * lights[SUN].specular * material.specular;
  lamp_diffuse = lights[LAMP].diffuse * material.diffuse;
  lamp_specular = SPECULAR_STRENGTH * lights[LAMP].specular * material.specular;
  // Unpainted meshes are drawn in white material; any other colour is paint.
  paint_coat = texture_bool == 1 && material.diffuse != vec3(1.0) ? 1.0 : 0.0;
}
