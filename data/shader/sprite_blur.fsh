// A 5 x 5 binomial blur over the texture; u_resolution is its size in pixels.
varying vec4 v_color;
varying vec2 v_texCoord0;
uniform sampler2D u_Texture0;
uniform vec2 u_resolution;

void main()
{
    vec2 texel = 1.0 / u_resolution;
    vec4 sum = vec4(0.0);
    float weights[5];
    weights[0] = 1.0;
    weights[1] = 4.0;
    weights[2] = 6.0;
    weights[3] = 4.0;
    weights[4] = 1.0;
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 5; x++) {
            vec2 offset = vec2(float(x - 2), float(y - 2)) * texel;
            sum += weights[x] * weights[y] * texture2D(u_Texture0, v_texCoord0 + offset);
        }
    }
    // A snapshot of the screen is opaque: the alpha its blending left behind is no coverage.
    gl_FragColor = v_color * vec4(sum.rgb / 256.0, 1.0);
}
