// Glyphs: the texture gives the coverage (alpha pages and white text alike), the vertex colour
// the colour.
varying vec4 v_color;
varying vec2 v_texCoord0;
uniform sampler2D u_Texture0;

void main()
{
    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(u_Texture0, v_texCoord0).a);
}
