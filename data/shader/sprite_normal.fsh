// The texture tinted by the vertex colour.
varying vec4 v_color;
varying vec2 v_texCoord0;
uniform sampler2D u_Texture0;

void main()
{
    gl_FragColor = v_color * texture2D(u_Texture0, v_texCoord0);
}
