// Outlined glyphs from luminance-alpha pages: luminance holds the border's coverage, alpha the
// glyph's. The glyph takes the vertex colour over a black border.
varying vec4 v_color;
varying vec2 v_texCoord0;
uniform sampler2D u_Texture0;

void main()
{
    vec4 texel = texture2D(u_Texture0, v_texCoord0);
    float glyph = texel.a;
    float border = texel.r;
    vec3 colour = v_color.rgb * glyph;
    float coverage = max(glyph, border);
    gl_FragColor = vec4(coverage > 0.0 ? colour / coverage : colour, v_color.a * coverage);
}
