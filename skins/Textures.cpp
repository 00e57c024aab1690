#include "Textures.h"

#include <QtMath>
#include <cmath>

namespace Textures {

namespace {

// A hash of a lattice point, in [0, 1).
double latticeValue(int x, int y, quint32 seed)
{
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0x1000000);
}

double smooth(double t)
{
    return t * t * (3 - 2 * t);
}

int wrap(int v, int period)
{
    return ((v % period) + period) % period;
}

// Value noise over a lattice that repeats every periodX by periodY cells; u and v in cells.
double periodicNoise(double u, double v, int periodX, int periodY, quint32 seed)
{
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fx = smooth(u - x0), fy = smooth(v - y0);
    const int xa = wrap(x0, periodX), xb = wrap(x0 + 1, periodX);
    const int ya = wrap(y0, periodY), yb = wrap(y0 + 1, periodY);
    const double top = latticeValue(xa, ya, seed) * (1 - fx) + latticeValue(xb, ya, seed) * fx;
    const double bottom = latticeValue(xa, yb, seed) * (1 - fx) + latticeValue(xb, yb, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Several octaves of periodic noise over an image of w x h pixels, in [0, 1). The coarsest
// octave has cellsX by cellsY cells across the image.
double tiledFbm(int x, int y, int w, int h, int cellsX, int cellsY, int octaves, quint32 seed)
{
    double sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        const int cx = cellsX << o, cy = cellsY << o;
        sum += amplitude * periodicNoise(double(x) * cx / w, double(y) * cy / h, cx, cy, seed + quint32(o) * 977u);
        total += amplitude;
        amplitude *= 0.5;
    }
    return sum / total;
}

int channel(double v)
{
    return qBound(0, qRound(v), 255);
}

QImage drawLeather()
{
    // Pebbles: the cells around jittered points on a wrapping grid, looked up through a
    // slightly warped plane so that no two are alike; each is domed in the middle and softly
    // creased where it meets the next, with a mottle and a fine grain over all.
    const int size = 256, cells = 30;
    const double cell = double(size) / cells;
    const quint32 seed = 0x1EA7u;
    QVector<QPointF> points(cells * cells);
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            points[j * cells + i] = QPointF((i + 0.1 + 0.8 * latticeValue(i, j, seed)) * cell,
                                            (j + 0.1 + 0.8 * latticeValue(i, j, seed + 1)) * cell);
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double px = x + 5.0 * (tiledFbm(x, y, size, size, 8, 8, 2, seed + 3) - 0.5);
            const double py = y + 5.0 * (tiledFbm(x, y, size, size, 8, 8, 2, seed + 5) - 0.5);
            const int ci = int(std::floor(px / cell)), cj = int(std::floor(py / cell));
            double d1 = 1e9, d2 = 1e9;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) {
                    const int i = ci + di, j = cj + dj;
                    const QPointF p = points[wrap(j, cells) * cells + wrap(i, cells)]
                                      + QPointF((i - wrap(i, cells)) * cell, (j - wrap(j, cells)) * cell);
                    const double d = std::hypot(p.x() - px, p.y() - py);
                    if (d < d1) {
                        d2 = d1;
                        d1 = d;
                    } else if (d < d2) {
                        d2 = d;
                    }
                }
            const double crease = 1.0 - qBound(0.0, (d2 - d1) / 1.6, 1.0);   // 1 on a seam
            const double dome = 1.0 - qBound(0.0, d1 / (0.9 * cell), 1.0);   // 1 at a centre
            const double mottle = tiledFbm(x, y, size, size, 12, 12, 3, seed + 7);
            const double grain = tiledFbm(x, y, size, size, 64, 64, 1, seed + 13);
            const double broad = tiledFbm(x, y, size, size, 3, 3, 2, seed + 31);
            const double grey = 128 + 16 * dome + 18 * (mottle - 0.5) + 10 * (grain - 0.5) + 16 * (broad - 0.5)
                                - 30 * crease * crease;
            line[x] = qRgb(channel(grey + 2), channel(grey + 1), channel(grey));
        }
    }
    return image;
}

QImage drawWood()
{
    // Growth rings as thin dark lines across the height, gently bent by low noise, fine
    // streaks and pores drawn out along the grain, and a slow change of tone. Whole numbers of
    // rings and of noise cells keep the tile seamless.
    const int width = 256, height = 128;
    const quint32 seed = 0x500Du;
    const QColor light(0xD8, 0xA8, 0x6C), mid(0xAE, 0x74, 0x3C), dark(0x6A, 0x3C, 0x16);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double bend = tiledFbm(x, y, width, height, 2, 2, 3, seed) - 0.5;
            const double phase = 2 * M_PI * (9.0 * y / height + 0.9 * bend);
            const double ring = std::pow(0.5 + 0.5 * std::sin(phase), 7.0);
            const double streak = tiledFbm(x, y, width, height, 1, 64, 3, seed + 11);
            const double pores = tiledFbm(x, y, width, height, 32, 128, 1, seed + 17);
            const double tone = tiledFbm(x, y, width, height, 2, 4, 2, seed + 23);
            double t = 0.30 + 0.45 * ring + 0.45 * (streak - 0.5) + 0.25 * (tone - 0.5) + (pores > 0.8 ? 0.15 : 0.0);
            t = qBound(0.0, t, 1.0);
            const QColor& from = t < 0.5 ? light : mid;
            const QColor& to = t < 0.5 ? mid : dark;
            const double s = t < 0.5 ? t * 2 : (t - 0.5) * 2;
            line[x] = qRgb(channel(from.red() + (to.red() - from.red()) * s),
                           channel(from.green() + (to.green() - from.green()) * s),
                           channel(from.blue() + (to.blue() - from.blue()) * s));
        }
    }
    return image;
}

}   // namespace

QImage leatherTexture()
{
    static const QImage image = drawLeather();
    return image;
}

QImage woodTexture()
{
    static const QImage image = drawWood();
    return image;
}

QImage textureOf(Texture texture)
{
    switch (texture) {
    case Texture::Leather: return leatherTexture();
    case Texture::Wood: return woodTexture();
    case Texture::None: break;
    }
    return {};
}

}   // namespace Textures
