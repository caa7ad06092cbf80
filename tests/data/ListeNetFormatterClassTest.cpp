#include "data/ListeNetFormatterClass.h"

#include <gtest/gtest.h>

#include "data/CommandeNotification.h"
#include "data/NetDonneeNotification.h"
#include "data/NetFormatter.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/ContexteSerialisation.h"

namespace ql::test_ListeNetFormatterClass {
namespace {

TEST(ListeNetFormatterClass, BuildsNetFormattersOverTheGivenStreamAndContextWithItsCompanion) {
  const IPtr<IInterface> compagnon = Creer<TContexteSerialisation>();
  const IPtr<IListeNetFormatterClass> liste = Creer<TListeNetFormatterClass>(compagnon);
  EXPECT_EQ(liste->GetCompagnon().Get(), compagnon.Get());
  EXPECT_EQ(Creer<TListeNetFormatterClass>()->GetCompagnon(), nullptr);

  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  TMemoryStream flux;
  const std::unique_ptr<TNetFormatter> formateur = liste->CreerNetFormatter(flux, contexte);
  ASSERT_NE(formateur, nullptr);
  EXPECT_EQ(formateur->GetContexteSerialisation().Get(), contexte.Get());
  EXPECT_EQ(formateur->GetEncodage(), TEncoding::UTF8());

  auto item = CreerPossede<TNetDonneeNotification>(nullptr, nullptr);
  TCommandeNotification commande(item.get(), TGUID{}, 3, {}, {}, 0x10, {}, 0);
  formateur->EcrireCommande(commande);
  ASSERT_GT(flux.GetSize(), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(flux.Memory()) + 4, 3), "CMD");
}

}  // namespace
}  // namespace ql::test_ListeNetFormatterClass
