/*
 * Drives a progress object through its interface and compares the calls that reach its display
 * factory with the exact list expected. A recording factory stands at the receiving end and a
 * clock moved by hand at the other, so the tests show which setters are sent on, which are held
 * back and in what order. The fixture builds both and hands them to CreerFabriqueProgression; the
 * recorder variant that also implements the local interface answers questions about interruption
 * and screen position. The last test leaves the progress object aside and checks the packing of
 * options into a byte.
 */
#include "framework/systeme/QLPatience.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_QLPatience {
namespace {

// Time stands still unless a test changes Maintenant, which makes the 250 ms merging delay exact
// and spares the tests any sleep.
class THorlogeTest : public TImplemente<TObjetInterfacable, IHorlogeTicks> {
 public:
  THorlogeTest() : TImplemente(true) {}
  int64_t GetTickCountMs() override { return Maintenant; }
  int64_t Maintenant = 1000;
};

// Records the calls it receives as "<Methode> <argument>", and the
// identifiers they carry.
class TFabriqueEnregistreuse : public TImplemente<TObjetInterfacable, IFabriqueProgressionAsync> {
 public:
  TFabriqueEnregistreuse() : TImplemente(true) {}

  void Instancier(const TGUID& AId, TQLPatienceOptions AOptions, const String& ACaption) override {
    Noter(AId, "Instancier " + std::to_string(QLPatienceOptionsEnOctet(AOptions)) + " " + StringVersUtf8(ACaption));
  }
  void Liberer(const TGUID& AId) override { Noter(AId, "Liberer"); }
  void Afficher(const TGUID& AId) override { Noter(AId, "Afficher"); }
  void Masquer(const TGUID& AId) override { Noter(AId, "Masquer"); }
  void SetChangeTitre(const TGUID& AId, const String& ATexte) override {
    Noter(AId, "Titre " + StringVersUtf8(ATexte));
  }
  void SetTexteInfo(const TGUID& AId, const String& ATexte) override { Noter(AId, "Info " + StringVersUtf8(ATexte)); }
  void SetValeur(const TGUID& AId, int32_t AValeur) override { Noter(AId, "Valeur " + std::to_string(AValeur)); }
  void SetValeurMin(const TGUID& AId, int32_t AValeur) override { Noter(AId, "Min " + std::to_string(AValeur)); }
  void SetValeurMax(const TGUID& AId, int32_t AValeur) override { Noter(AId, "Max " + std::to_string(AValeur)); }
  void SetOptions(const TGUID& AId, TQLPatienceOptions AOptions) override {
    Noter(AId, "Options " + std::to_string(QLPatienceOptionsEnOctet(AOptions)));
  }

  std::vector<std::string> Appels;
  // Pairs by index with Appels only while neither is cleared. The fixture's Creer empties Appels
  // alone, so a test that compares identifiers by position must not go through it.
  std::vector<TGUID> Identifiants;

 private:
  void Noter(const TGUID& AId, std::string AAppel) {
    Identifiants.push_back(AId);
    Appels.push_back(std::move(AAppel));
  }
};

// Inherits the recording and adds the local interface. The three local methods ignore the
// identifier and leave no trace in Appels; a single flag serves for any progress, so a test using
// two of them could not tell them apart.
class TFabriqueLocale : public TImplemente<TFabriqueEnregistreuse, IFabriqueProgressionAsyncLocale> {
 public:
  bool Interruption(const TGUID&) override { return InterruptionDemandee; }
  void NettoyerInterruption(const TGUID&) override { InterruptionDemandee = false; }
  TRect GetScreenRect(const TGUID&) override { return {10, 20, 110, 70}; }
  bool InterruptionDemandee = false;
};

// GoogleTest builds a new fixture for each test, so the clock starts again at 1000 and the
// recorder empty.
class Progression : public ::testing::Test {
 protected:
  IPtr<IProgression> Creer(TQLPatienceOptions AOptions = {}) {
    IPtr<IProgression> progression =
        CreerFabriqueProgression(FFabrique, FHorloge)->CreerProgression(AOptions, u"Copie");
    // Forgets the "Instancier" call, so that the expected lists hold just what the test itself
    // provokes. Tests that check the creation call build their progress without this helper.
    FFabrique->Appels.clear();
    return progression;
  }
  std::vector<std::string>& Appels() { return FFabrique->Appels; }

  // The qualification is required: inside the fixture a plain Creer would find the member function
  // above, which hides the one of the namespace.
  IPtr<THorlogeTest> FHorloge = ::ql::Creer<THorlogeTest>();
  IPtr<TFabriqueEnregistreuse> FFabrique = ::ql::Creer<TFabriqueEnregistreuse>();
};

TEST_F(Progression, LivesOnTheFactoryUnderOneIdentifier) {
  const auto fabrique = CreerFabriqueProgression(FFabrique);
  EXPECT_EQ(fabrique->GetFabriqueAsync().Get(), static_cast<IFabriqueProgressionAsync*>(FFabrique.Get()));
  auto premiere = fabrique->CreerProgression({QLPOChiffreProgression}, u"Première");
  auto seconde = fabrique->CreerProgression({}, u"Seconde");
  premiere->SetTexteInfo(u"fichier 1");
  premiere->SetChangeTitre(u"Copie");
  // Dropping the last reference must send "Liberer" at once, under the identifier given at
  // creation. The second progress is still alive here, hence a single "Liberer" in the list.
  premiere = nullptr;
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Instancier 32 Première", "Instancier 0 Seconde", "Info fichier 1",
                                                "Titre Copie", "Liberer"}));
  // The positions follow the list above: 0, 2, 3 and 4 are the creation, information, title and
  // release of the first progress, 1 is the creation of the second.
  const auto& ids = FFabrique->Identifiants;
  EXPECT_EQ(ids[0], ids[2]);
  EXPECT_EQ(ids[0], ids[3]);
  EXPECT_EQ(ids[0], ids[4]);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_FALSE(ids[0].EstNul());
}

TEST_F(Progression, ValuesCloserThan250MsAreMerged) {
  auto progression = Creer();
  // Keeps the maximum out of reach: the loop ends on 1000, and reaching a bound would force a
  // call.
  progression->SetValeurMax(2000);
  Appels().clear();
  // One call every millisecond for a second.
  for (int i = 0; i < 1000; ++i) {
    progression->Avancer(1);
    ++FHorloge->Maintenant;
  }
  // The first value leaves at time 1000, the next ones once 250 ms have passed since the last one
  // sent: at 1250 the value is 251, at 1500 it is 501, at 1750 it is 751. The getter below still
  // answers the true value, sent or not.
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Valeur 1", "Valeur 251", "Valeur 501", "Valeur 751"}));
  EXPECT_EQ(progression->GetValeur(), 1000);
  // The value held back goes out with the next call once the delay passed.
  FHorloge->Maintenant += 250;
  // A step of zero changes nothing in the value but gives the held one, 1000, its chance to leave.
  // No timer is involved: without a further call it would stay unsent.
  progression->Avancer(0);
  EXPECT_EQ(Appels().back(), "Valeur 1000");
}

TEST_F(Progression, ReachingABoundIsSentAtOnce) {
  auto progression = Creer();
  progression->SetValeurMax(1000);
  Appels().clear();
  // A thousand calls within the same 100 ms: the first and the maximum.
  for (int i = 0; i < 1000; ++i) {
    progression->Avancer(1);
    // Moves the clock for i = 0, 10, ... 990, so 100 ms in all, well under the 250 ms delay. Only
    // the bound can explain the second call.
    if (i % 10 == 0) ++FHorloge->Maintenant;
  }
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Valeur 1", "Valeur 1000"}));
  // Counting down to the minimum is forced too.
  Appels().clear();
  progression->SetOptions({QLPODecroissant});
  // Counting down from 1000 gives 500, which is held back since the clock has not moved since the
  // last sending. The next step would give -100; it is brought to the minimum 0 and sent despite
  // the delay.
  progression->Avancer(500);
  progression->Avancer(600);
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Options 4", "Valeur 0"}));
}

TEST_F(Progression, ValuesAreKeptWithinTheBounds) {
  auto progression = Creer();
  // The default bounds are 0 and 100. Both corrected values fall on a bound, so both are sent
  // although no time passes between them.
  progression->SetValeur(150);
  EXPECT_EQ(progression->GetValeur(), 100);
  progression->SetValeur(-5);
  EXPECT_EQ(progression->GetValeur(), 0);
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Valeur 100", "Valeur 0"}));

  Appels().clear();
  // 50 lies on neither bound, so without this step it would be held back and missing from the
  // list.
  FHorloge->Maintenant += 250;
  progression->SetValeur(50);
  // Moving a bound past the value corrects the value without a "Valeur" call of its own: only "Min
  // 60" and then "Max 40" are sent.
  progression->SetValeurMin(60);  // raises the value
  EXPECT_EQ(progression->GetValeur(), 60);
  progression->SetValeurMax(40);  // lowers it
  EXPECT_EQ(progression->GetValeur(), 40);
  progression->SetValeurMax(40);  // unchanged: not sent
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Valeur 50", "Min 60", "Max 40"}));
  // The minimum remains 60 under a maximum of 40: setting one bound adjusts the value, not the
  // other bound.
  EXPECT_EQ(progression->GetValeurMin(), 60);
  EXPECT_EQ(progression->GetValeurMax(), 40);
}

TEST_F(Progression, EndlessProgressHasNoBounds) {
  auto progression = Creer({QLPOInfinie});
  // Both calls are ignored in endless mode: nothing is sent, and the getters answer 0 and the
  // largest int32_t. 150 is then accepted as it is, where the default maximum would have cut it to
  // 100.
  progression->SetValeurMin(10);
  progression->SetValeurMax(20);
  EXPECT_EQ(progression->GetValeurMin(), 0);
  EXPECT_EQ(progression->GetValeurMax(), std::numeric_limits<int32_t>::max());
  progression->SetValeur(150);
  EXPECT_EQ(progression->GetValeur(), 150);
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Valeur 150"}));
  // Advancing past the largest value stays on it instead of wrapping round.
  progression->SetValeur(std::numeric_limits<int32_t>::max() - 1);
  progression->Avancer(10);
  EXPECT_EQ(progression->GetValeur(), std::numeric_limits<int32_t>::max());
}

TEST_F(Progression, ShowingAndHidingAreSentOnChangeOnly) {
  auto progression = Creer();
  EXPECT_FALSE(progression->EstAffichee());
  progression->Afficher();
  progression->Afficher();
  EXPECT_TRUE(progression->EstAffichee());
  progression->Masquer();
  progression->Masquer();
  EXPECT_FALSE(progression->EstAffichee());
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Afficher", "Masquer"}));
}

TEST_F(Progression, WithoutLocalFactoryNothingInterrupts) {
  auto fabrique = CreerFabriqueProgression(FFabrique, FHorloge);
  // The plain recorder lacks the local interface, so the interruption option is removed before the
  // factory sees it: bits 1 and 2 were asked for, "Instancier 2" arrives.
  auto progression = fabrique->CreerProgression({QLPOAvecInterruption, QLPOInfinie}, u"Copie");
  EXPECT_EQ(Appels().front(), "Instancier 2 Copie");
  EXPECT_EQ(progression->GetOptions(), (TQLPatienceOptions{QLPOInfinie}));
  Appels().clear();
  progression->SetOptions({QLPOAvecInterruption, QLPOInfinie});  // the same once interruption is dropped
  progression->Afficher();
  EXPECT_FALSE(progression->Interruption());
  progression->NettoyerInterruption();
  EXPECT_EQ(Appels(), (std::vector<std::string>{"Afficher"}));
  EXPECT_THROW(progression->GetScreenRect(), ENotSupportedException);
}

TEST_F(Progression, LocalFactoryInterruptsAShownProgress) {
  auto locale = ::ql::Creer<TFabriqueLocale>();
  auto progression = CreerFabriqueProgression(locale, FHorloge)->CreerProgression({QLPOAvecInterruption}, u"Copie");
  EXPECT_EQ(locale->Appels.front(), "Instancier 1 Copie");
  locale->InterruptionDemandee = true;
  // The request is already set in the factory, yet the answer is false until the progress is
  // shown.
  EXPECT_FALSE(progression->Interruption());  // not shown yet
  progression->Afficher();
  EXPECT_TRUE(progression->Interruption());
  progression->NettoyerInterruption();
  EXPECT_FALSE(progression->Interruption());
  EXPECT_EQ(progression->GetScreenRect(), (TRect{10, 20, 110, 70}));
}

TEST(QLPatienceOptions, OneBitPerOptionInOneByte) {
  EXPECT_EQ(QLPatienceOptionsEnOctet({}), 0);
  EXPECT_EQ(QLPatienceOptionsEnOctet({QLPOAvecInterruption, QLPOForcerProcessMessage}), 0x81);
  // Going through all 256 bytes proves that each bit has its option and that none is lost in
  // either direction. The counter is an int because a uint8_t would return to 0 after 255 and the
  // loop would not end.
  for (int octet = 0; octet < 256; ++octet) {
    EXPECT_EQ(QLPatienceOptionsEnOctet(OctetEnQLPatienceOptions(static_cast<uint8_t>(octet))), octet);
  }
}

}  // namespace
}  // namespace ql::test_QLPatience
