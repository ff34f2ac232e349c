// The artwork: every picture the windows draw is in the resources, reads as
// SVG and is drawn on a transparent ground.
#include <QImage>
#include <QSvgRenderer>

#include "gui/journal_icons.h"
#include "gui/pictures.h"
#include "gui_test_support.h"
#include "journal/journal_row.h"

namespace {

bool hasOpaquePixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) return true;
    }
  }
  return false;
}

TEST(Pictures, EveryJournalIconIsDrawnTransparentlyAtSixteenPixels) {
  guitest::testApplication();
  std::vector<gui::JournalIcon> icons;
  for (std::string_view kind : journal::tipo::all) {
    const auto icon = gui::tipoIcon(kind);
    ASSERT_TRUE(icon) << kind;
    icons.push_back(*icon);
  }
  for (std::string_view status : {journal::situacao::Sucesso, journal::situacao::Falha}) {
    const auto icon = gui::situacaoIcon(status);
    ASSERT_TRUE(icon) << status;
    icons.push_back(*icon);
  }
  ASSERT_EQ(icons.size(), 12u);
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.name.toStdString());
    EXPECT_TRUE(QSvgRenderer(gui::picturePath(icon.name)).isValid());
    const QImage image = gui::picture(icon.name, {16, 16}).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_TRUE(hasOpaquePixel(image));
    // The bottom-left pixel is the transparent colour of the grid's pictures.
    EXPECT_EQ(qAlpha(image.pixel(0, 15)), 0);
  }
}

TEST(Pictures, OnlyTheKnownWordsHaveIcons) {
  EXPECT_FALSE(gui::tipoIcon("Download"));  // exact and case-sensitive
  EXPECT_FALSE(gui::tipoIcon(""));
  EXPECT_FALSE(gui::situacaoIcon(""));
  EXPECT_FALSE(gui::situacaoIcon("sucesso"));
  EXPECT_EQ(gui::tipoIcon("lixeira")->xOffset, 1);
  EXPECT_EQ(gui::tipoIcon("fechando")->xOffset, 1);
  EXPECT_EQ(gui::tipoIcon("rar")->xOffset, 0);
}

TEST(Pictures, ButtonPicturesAreThere) {
  guitest::testApplication();
  for (const char* name : {"atualizar", "parar_atualizacao", "fechar", "salvar", "parar", "seta_aviso", "confirmar",
                           "atualizador", "indicador"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(hasOpaquePixel(gui::picture(QString::fromLatin1(name), {32, 32}).toImage()));
  }
  EXPECT_TRUE(gui::picture(QStringLiteral("nao_existe"), {16, 16}).isNull());
}

}  // namespace
