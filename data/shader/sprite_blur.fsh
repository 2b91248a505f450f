// A 5 x 5 binomial blur over the texture; u_resolution is its size in pixels. Each axis's weights
// 1 4 6 4 1 are read as 5 6 5 with linear filtering: the outer pairs come from one fetch between
// their two texels, so nine fetches do the work of twenty-five.
varying vec4 v_color;
varying vec2 v_texCoord0;
uniform sampler2D u_Texture0;
uniform vec2 u_resolution;

void main()
{
    vec2 texel = 1.0 / u_resolution;
    float offsets[3];
    offsets[0] = -1.2;
    offsets[1] = 0.0;
    offsets[2] = 1.2;
    float weights[3];
    weights[0] = 5.0;
    weights[1] = 6.0;
    weights[2] = 5.0;
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 3; x++) {
            vec2 offset = vec2(offsets[x], offsets[y]) * texel;
            sum += weights[x] * weights[y] * texture2D(u_Texture0, v_texCoord0 + offset);
        }
    }
    // A snapshot of the screen is opaque: the alpha its blending left behind is no coverage.
    gl_FragColor = v_color * vec4(sum.rgb / 256.0, 1.0);
}
