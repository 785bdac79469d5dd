/*
 * Measures a scale-2 picture against its scale-1 counterpart and reports the first check that
 * fails. Sizes come first, and a failure there ends the work with no figures taken. Otherwise both
 * images become arrays of colours, the rectangle to leave out is painted the same grey in each,
 * and the figures are taken from these arrays. Layout is judged before blur, and blur before
 * doubled pixels, so each later message can count on the earlier checks having passed.
 */
#include "magnification.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Colour = std::array<double, 3>; // red, green, blue from 0 to 1

// Pixels lie row by row from the top left. at() checks no bounds, so callers keep x and y inside
// the picture.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) { }
    Colour &at(int x, int y)
    {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    const Colour &at(int x, int y) const
    {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// The top left WIDTH by HEIGHT pixels of the image.
Picture pictureOf(const QImage &image, int width, int height)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            picture.at(x, y) = {qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0};
        }
    }
    return picture;
}

// The pixels of the rectangle, its edges included, in a middle grey.
void cover(Picture &picture, const QRect &rectangle)
{
    // Clipped first, so that a rectangle reaching past the picture writes nothing outside it; with
    // no overlap the loops do not run.
    const QRect inside = rectangle & QRect(0, 0, picture.width, picture.height);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            picture.at(x, y) = {0.5, 0.5, 0.5};
    }
}

// Each square of 2 by 2 pixels as their mean.
Picture half(const Picture &picture)
{
    // An odd last row or column would be dropped. The scale-2 picture is cut to twice the scale-1
    // size, so its sides are even.
    Picture result(picture.width / 2, picture.height / 2);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                result.at(x, y)[c]
                    = (picture.at(2 * x, 2 * y)[c] + picture.at(2 * x + 1, 2 * y)[c]
                          + picture.at(2 * x, 2 * y + 1)[c] + picture.at(2 * x + 1, 2 * y + 1)[c])
                    / 4;
            }
        }
    }
    return result;
}

// Each pixel as a square of 2 by 2.
Picture doubled(const Picture &picture)
{
    Picture result(2 * picture.width, 2 * picture.height);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x)
            result.at(x, y) = picture.at(x / 2, y / 2);
    }
    return result;
}

// Moved right by DX and down by DY, what leaves at one side coming in at the
// other.
Picture rolled(const Picture &picture, int dx, int dy)
{
    // The shifts must not be negative, as the remainder, and with it the position, could then be
    // negative.
    Picture result(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            result.at((x + dx) % picture.width, (y + dy) % picture.height) = picture.at(x, y);
    }
    return result;
}

// Rec. 709 luma, as ImageMagick makes grey.
double grey(const Colour &colour)
{
    return 0.2126 * colour[0] + 0.7152 * colour[1] + 0.0722 * colour[2];
}

// Averaged over all three channels of all pixels. The pictures must be of one size, since the
// positions of the first index both.
double rootMeanSquare(const Picture &a, const Picture &b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            sum += std::pow(a.pixels[i][c] - b.pixels[i][c], 2);
    }
    return std::sqrt(sum / (3.0 * double(a.pixels.size())));
}

// The largest mean over squares of 16 by 16 pixels of the grey of the
// difference, those at the right and bottom edges holding what is left.
double patchDifference(const Picture &a, const Picture &b)
{
    constexpr int side = 16;
    double largest = 0;
    for (int top = 0; top < a.height; top += side) {
        for (int left = 0; left < a.width; left += side) {
            const int bottom = std::min(top + side, a.height);
            const int right = std::min(left + side, a.width);
            double sum = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    const Colour &p = a.at(x, y);
                    const Colour &q = b.at(x, y);
                    // The difference is taken in each channel before the grey, so that a rise in
                    // one colour cannot cancel a fall in another.
                    sum += grey(
                        {std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
                }
            }
            // Divided by the square's real area: at a width of 301 the last square is 301 - 288 =
            // 13 pixels wide, and its mean still compares with the others.
            largest = std::max(largest, sum / ((bottom - top) * (right - left)));
        }
    }
    return largest;
}

// Only neighbours in a row are compared, so upright contours count and level ones do not. The
// first column has no left-hand neighbour and is skipped.
int steepEdges(const Picture &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 1; x < picture.width; ++x) {
            if (std::abs(grey(picture.at(x, y)) - grey(picture.at(x - 1, y))) > 0.5)
                ++count;
        }
    }
    return count;
}

QString figure(double value)
{
    return QString::number(value, 'g', 6);
}

QString size(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

Magnification Magnification::of(const QImage &one, const QImage &two, const QRect &cover)
{
    Magnification result;
    result.sizeOne = one.size();
    result.sizeTwo = two.size();
    const int width = one.width();
    const int height = one.height();
    // Must come before the pixels are read, as twice the width and height are taken from the
    // second image below.
    if (two.width() < 2 * width || two.height() < 2 * height || one.isNull()) {
        result.fault = QStringLiteral("its client area is %1 at scale 2, less than twice its %2 at "
                                      "scale 1")
                           .arg(size(two.size()), size(one.size()));
        return result;
    }
    Picture first = pictureOf(one, width, height);
    Picture second = pictureOf(two, 2 * width, 2 * height);
    // A logical pixel p covers 2p and 2p + 1 at scale 2. QRect includes its edges, so left 16
    // becomes 32 but right 200 becomes 401, hence the added point. The leading :: reaches the
    // function, which the parameter of the same name hides.
    if (!cover.isNull()) {
        ::cover(first, cover);
        ::cover(second, QRect(2 * cover.topLeft(), 2 * cover.bottomRight() + QPoint(1, 1)));
    }

    result.compared = true;
    result.difference = patchDifference(first, half(second));
    result.moved = std::min(
        patchDifference(first, rolled(first, 1, 0)), patchDifference(first, rolled(first, 0, 1)));
    result.edges = steepEdges(first);
    result.edgesTwo = steepEdges(second);
    result.detail = rootMeanSquare(second, doubled(half(second)));

    // A moved figure of 0.09 allows a difference of up to 0.06. Where moving changes nothing, as
    // in a plain picture, only a difference of 0 passes.
    if (result.difference > 2.0 / 3.0 * result.moved) {
        result.fault = QStringLiteral("at scale 2, reduced to half, it differs from scale 1 by %1, "
                                      "more than two thirds of %2, the difference made by moving "
                                      "it by one pixel")
                           .arg(figure(result.difference), figure(result.moved));
    } else if (result.edgesTwo < 1.5 * result.edges) {
        // With 400 steep edges at scale 1, fewer than 600 at scale 2 end here; with none at scale
        // 1 this check cannot fail.
        result.fault
            = QStringLiteral("its text at scale 2 is blurred: %1 steep edges, against %2 at "
                             "scale 1")
                  .arg(result.edgesTwo)
                  .arg(result.edges);
    } else if (result.detail < 0.01) {
        // Doubled pixels keep twice the steep edges and so pass the check above. Their squares of
        // 2 by 2 are uniform, though, so halving and doubling gives the same picture back and the
        // detail is close to 0.
        result.fault
            = QStringLiteral("at scale 2 it is stretched by doubled pixels: fine detail %1")
                  .arg(figure(result.detail));
    }
    return result;
}
