// Build-time tool: draws the picture of every code-type tile with zint, one PNG per symbology, named as the tiles
// ask for them. Each picture is a real symbol of its kind (bars in the suite's text colour on a transparent
// ground), fitted into the picture box the tiles show.
// Usage: code_tile_pictures <output folder>
#include <zint.h>

#include <QDir>
#include <QImage>

#include <cstdio>
#include <memory>

namespace {

struct Picture {
    const char* file;
    int symbology;
    const char* data;
};

const Picture kPictures[] = {
    {"code39.png", BARCODE_CODE39, "CODE39"},
    {"code128.png", BARCODE_CODE128, "Code 128"},
    {"code93.png", BARCODE_CODE93, "CODE93"},
    {"itf.png", BARCODE_C25INTER, "12345678"},
    {"ean8.png", BARCODE_EANX, "1234567"},
    {"ean13.png", BARCODE_EANX, "590123412345"},
    {"upcA.png", BARCODE_UPCA, "01234567890"},
    {"upcE.png", BARCODE_UPCE, "0123456"},
    {"gs1-128.png", BARCODE_GS1_128, "[01]09501101530003"},
    {"gs1-databarExpanded.png", BARCODE_DBAR_EXP, "[01]09501101530003[3103]000123"},
    {"gs1-databarLimited.png", BARCODE_DBAR_LTD, "0950110153000"},
    {"gs1-databarOmniDirectional.png", BARCODE_DBAR_OMN, "0950110153000"},
    {"industrial2of5.png", BARCODE_C25IND, "123456"},
    {"msi.png", BARCODE_MSI_PLESSEY, "123456"},
    {"codabar.png", BARCODE_CODABAR, "A123456B"},
    {"pharmcode.png", BARCODE_PHARMA, "1234"},
    {"QRCode.png", BARCODE_QRCODE, "QR Code"},
    {"microQR.png", BARCODE_MICROQR, "12345"},
    {"dataMatrix.png", BARCODE_DATAMATRIX, "DataMatrix"},
    {"pdf417.png", BARCODE_PDF417, "PDF417"},
};

// The box a picture is fitted into: twice the tiles' picture area, so the style's scaling only ever shrinks it.
const int kBoxWidth = 172;
const int kBoxHeight = 80;
const QRgb kInk = qRgb(55, 56, 58);

bool draw(const Picture& picture, const QString& folder)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return false;
    symbol->symbology = picture.symbology;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->scale = 1.0f;
    symbol->input_mode = picture.data[0] == '[' ? GS1_MODE : DATA_MODE;
    if (picture.symbology == BARCODE_DATAMATRIX)
        symbol->option_3 = DM_SQUARE;
    const QByteArray data(picture.data);
    if (ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), data.size(),
                                   0) >= ZINT_ERROR) {
        std::fprintf(stderr, "%s: %s\n", picture.file, symbol->errtxt);
        return false;
    }
    const int width = symbol->bitmap_width;
    const int height = symbol->bitmap_height;
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* rgb = symbol->bitmap + 3 * (y * width + x);
            const bool dark = rgb[0] + rgb[1] + rgb[2] < 3 * 128;
            image.setPixel(x, y, dark ? kInk : qRgba(0, 0, 0, 0));
        }
    // Whole pixels per module where they fit, so the bars stay crisp.
    const int factor = qMax(1, qMin(kBoxWidth / width, kBoxHeight / height));
    QImage fitted = image.scaled(width * factor, height * factor);
    if (fitted.width() > kBoxWidth || fitted.height() > kBoxHeight)
        fitted = image.scaled(kBoxWidth, kBoxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString path = folder + QLatin1Char('/') + QLatin1String(picture.file);
    if (!fitted.save(path, "PNG")) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "%s: cannot create\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (const Picture& picture : kPictures)
        ok = draw(picture, folder) && ok;
    return ok ? 0 : 1;
}
