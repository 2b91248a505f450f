// The image in unit 0 shown where the mask in unit 1 is opaque.
varying vec4 v_color;
varying vec2 v_texCoord0;
varying vec2 v_texCoord1;
uniform sampler2D u_Texture0;
uniform sampler2D u_Texture1;

void main()
{
    vec4 texel = texture2D(u_Texture0, v_texCoord0);
    gl_FragColor = v_color * vec4(texel.rgb, texel.a * texture2D(u_Texture1, v_texCoord1).a);
}
