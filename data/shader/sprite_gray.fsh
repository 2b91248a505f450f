// The texture's luminance, tinted by the vertex colour (disabled buttons, locked items).
varying vec4 v_color;
varying vec2 v_texCoord0;
uniform sampler2D u_Texture0;

void main()
{
    vec4 texel = texture2D(u_Texture0, v_texCoord0);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = v_color * vec4(grey, grey, grey, texel.a);
}
