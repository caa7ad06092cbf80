/*
 * Checks the bitmap's direct pixel access, its resizing and format conversion, and its
 * transparency. Pixels are written either as raw bytes or through the bitmap's canvas and read
 * back by the other route, so the two views must stay in step.
 */
#include "gui/dessin/Bitmap.h"

#include <gtest/gtest.h>

namespace ql::test_Bitmap {
namespace {

TEST(Bitmap, ScanLinesHoldBlueGreenRedAsTheSystemStoresThem) {
  const struct {
    TPixelFormat Format;
    int32_t OctetsParPixel;
  } cas[] = {{TPixelFormat::pf24bit, 3}, {TPixelFormat::pf32bit, 4}};
  for (const auto& [format, octets] : cas) {
    TBitmap bitmap(3, 2, format);
    EXPECT_EQ(bitmap.GetPixel(2, 1), clBlack);  // new bitmaps are black
    uint8_t* ligne = bitmap.ScanLine(1);
    ASSERT_NE(ligne, nullptr);
    // Offset octets is the pixel at x = 1, byte 3 at 24 bits and byte 4 at 32. The bytes run blue,
    // green, red, so 10, 20, 30 reads back as red 30, green 20, blue 10 in hexadecimal.
    ligne[octets + 0] = 0x10;
    ligne[octets + 1] = 0x20;
    ligne[octets + 2] = 0x30;
    EXPECT_EQ(bitmap.GetPixel(1, 1), CouleurRgb(0x30, 0x20, 0x10)) << octets;
    EXPECT_EQ(bitmap.ScanLine(2), nullptr);
    EXPECT_EQ(bitmap.ScanLine(-1), nullptr);
    // Drawing through the canvas, then reading a line, sees the drawing.
    bitmap.Canvas().SetBrush({clRed, bsSolid});
    bitmap.Canvas().FillRect({0, 0, 1, 1});
    EXPECT_EQ(bitmap.ScanLine(0)[2], 0xFF);
    EXPECT_EQ(bitmap.GetPixel(0, 0), clRed);
  }
}

TEST(Bitmap, ResizingAndConvertingKeepThePixelsThatFit) {
  TBitmap bitmap(2, 2, TPixelFormat::pf32bit);
  bitmap.Canvas().SetBrush({clBlue, bsSolid});
  bitmap.Canvas().FillRect({0, 0, 2, 2});
  bitmap.SetSize(4, 3);
  EXPECT_EQ(bitmap.GetWidth(), 4);
  EXPECT_EQ(bitmap.GetHeight(), 3);
  EXPECT_EQ(bitmap.GetPixel(1, 1), clBlue);
  // The area added by the enlargement is black, like a new bitmap.
  EXPECT_EQ(bitmap.GetPixel(3, 2), clBlack);
  bitmap.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(bitmap.GetPixel(1, 1), clBlue);
  EXPECT_EQ(bitmap.Image().format(), QImage::Format_BGR888);
}

TEST(Bitmap, TheTransparentColourIsTheBottomLeftPixelUnlessOneIsGiven) {
  TBitmap bitmap(3, 3, TPixelFormat::pf24bit);
  bitmap.Canvas().SetBrush({clWhite, bsSolid});
  // Fills rows 0 and 1 only, so the bottom-left pixel (0, 2) stays black and gives the default
  // transparent colour.
  bitmap.Canvas().FillRect({0, 0, 3, 2});
  EXPECT_EQ(bitmap.GetTransparentColor(), clBlack);
  QImage masque = bitmap.Masque();
  // In the mask, 1 marks a transparent pixel and 0 one that is kept.
  EXPECT_EQ(masque.pixelIndex(0, 2), 1);
  EXPECT_EQ(masque.pixelIndex(0, 0), 0);
  bitmap.SetTransparentColor(clWhite);
  masque = bitmap.Masque();
  EXPECT_EQ(masque.pixelIndex(0, 0), 1);
  EXPECT_EQ(masque.pixelIndex(0, 2), 0);
  bitmap.SetTransparent(true);
  // With white now transparent, (1, 1) in the white area vanishes and (1, 2) in the black row
  // stays opaque.
  EXPECT_EQ(qAlpha(bitmap.ImageDessinee().pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(bitmap.ImageDessinee().pixel(1, 2)), 255);
}

}  // namespace
}  // namespace ql::test_Bitmap
