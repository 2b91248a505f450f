// Two-texture vertices: the image's coordinates and the mask's.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord0;
attribute vec2 a_texCoord1;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
varying vec2 v_texCoord0;
varying vec2 v_texCoord1;

void main()
{
    v_color = a_color;
    v_texCoord0 = a_texCoord0;
    v_texCoord1 = a_texCoord1;
    gl_Position = u_MVPMatrix * a_position;
}
