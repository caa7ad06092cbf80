#include "framework/texte/Type_ValeursOffusquees.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/Exception.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_ValeursOffusquees {
namespace {

TEST(ValeursOffusquees, BlocksArePaddedSaltedAndRestored) {
  struct TCas {
    const char16_t* Clair;
    size_t TailleBloc;
  };
  const TCas cas[] = {{u"", 20}, {u"abc", 20}, {u"0123456789abcdef", 36}, {u"Élodie été", 20}};
  for (const TCas& c : cas) {
    const std::vector<uint8_t> bloc = OffusquerChaine(c.Clair);
    EXPECT_EQ(bloc.size(), c.TailleBloc);
    EXPECT_EQ(DesoffusquerChaine(bloc), c.Clair);
  }
  // Values on either side of 256 clear bytes with their padding, ASCII and
  // not, and one far longer.
  for (const String& clair : {String(255, u'a'), String(256, u'a'), String(127, u'\u00E9'), String(128, u'\u00E9'),
                              String(3000, u'\u00E9') + u"z"}) {
    EXPECT_EQ(DesoffusquerChaine(OffusquerChaine(clair)), clair) << clair.size();
  }
  // Two obfuscations of one value almost always differ.
  EXPECT_NE(OffusquerChaine(u"secret"), OffusquerChaine(u"secret"));
}

TEST(ValeursOffusquees, EachObfuscationDrawsItsOwnSalt) {
  // Many obfuscations of one empty value: the salts are the first four bytes.
  // Four-byte salts may meet by chance (a pair in about one run in 2 000),
  // never more than a handful; a generator repeating itself gives far more.
  std::set<std::array<uint8_t, 4>> sels;
  constexpr int kTirages = 2000;
  for (int i = 0; i < kTirages; ++i) {
    const std::vector<uint8_t> bloc = OffusquerOctets({});
    ASSERT_EQ(bloc.size(), 20u);
    sels.insert({bloc[0], bloc[1], bloc[2], bloc[3]});
  }
  EXPECT_GE(sels.size(), static_cast<size_t>(kTirages - 3));
}

TEST(ValeursOffusquees, DamagedBlocksAreRefused) {
  std::vector<uint8_t> octets;
  const std::vector<uint8_t> bon = OffusquerChaine(u"secret");
  std::vector<uint8_t> remplissageFaux = bon;
  remplissageFaux.back() ^= 0x5A;
  for (const std::vector<uint8_t>& bloc : {std::vector<uint8_t>{}, std::vector<uint8_t>(4), std::vector<uint8_t>(19),
                                           std::vector<uint8_t>(bon.begin(), bon.end() - 1), remplissageFaux}) {
    EXPECT_FALSE(EssayerDesoffusquerOctets(bloc, octets)) << bloc.size();
    EXPECT_TRUE(octets.empty());
    EXPECT_EQ(MessageLeve([&] { DesoffusquerChaine(bloc); }), u"Erreur de déssoffuscation.");
  }
}

TEST(ValeursOffusquees, LoginAndPasswordAreTrimmedWithTheirModes) {
  const TypeLoginOffusque login(u"  Dupont \t");
  EXPECT_EQ(login.GetValeur(), u"Dupont");
  EXPECT_TRUE(login.ModeComparaison.Contient(coIgnoreCase));
  const TypeMotDePasseOffusque motDePasse(u" mot ");
  EXPECT_EQ(motDePasse.GetValeur(), u"mot");
  EXPECT_TRUE(motDePasse.ModeComparaison.EstVide());
  // Never set: the system account; reading it is refused.
  const TypeLoginOffusque systeme;
  EXPECT_FALSE(systeme.EstDefinie());
  EXPECT_THROW(systeme.GetValeur(), Exception);
}


using TOctets = std::vector<uint8_t>;

constexpr std::array<uint8_t, 4> kSel = {0x10, 0x20, 0x30, 0x40};

// A block whose clear part (bytes and padding, as restored) is AClair: the
// way to lay out damaged blocks.
TOctets BlocDeClair(const TOctets& AClair) {
  TOctets bloc(kSel.begin(), kSel.end());
  bloc.resize(kSel.size() + AClair.size());
  AppliquerFluxOffuscation(std::span(bloc).subspan(kSel.size()), AClair, static_cast<int64_t>(AClair.size()), kSel);
  return bloc;
}

TOctets Octets(std::string_view ATexte) { return TOctets(ATexte.begin(), ATexte.end()); }

TEST(ValeursOffusquees, BlockLayoutAndHexadecimalForm) {
  const TypeLoginOffusque vide(u"");
  ASSERT_EQ(vide.ValeurOffusquee.size(), 20u);
  EXPECT_EQ(vide.GetValeurHexa().size(), 48u);
  EXPECT_TRUE(vide.GetValeurHexa().ends_with(u"01000000"));
  EXPECT_TRUE(TypeMotDePasseOffusque(u"x").GetValeurHexa().ends_with(u"00000000"));

  // Sixteen bytes: 36 bytes, the last 16 restored being 16 each.
  const TOctets clair = Octets("0123456789abcdef");
  const TOctets bloc = OffusquerOctets(clair);
  ASSERT_EQ(bloc.size(), 36u);
  const std::array<uint8_t, 4> sel = {bloc[0], bloc[1], bloc[2], bloc[3]};
  EXPECT_EQ(OffusquerOctetsAvecSel(clair, sel), bloc);
  const TOctets flux = GenererFluxOffuscation(sel, 32);
  for (size_t i = 20; i < 36; ++i) EXPECT_EQ(bloc[i] ^ flux[i - 4], 0x10) << i;

  // The form read back gives an equal record with the same mode; lower-case
  // digits are accepted.
  const TypeLoginOffusque login(u"Dupont");
  const String hexa = login.GetValeurHexa();
  EXPECT_EQ(hexa.find_first_of(u"abcdef"), String::npos);
  for (const String& forme : {hexa, String(EnMinuscules(hexa))}) {
    const TypeLoginOffusque relu = TypeLoginOffusque::CreateHexa(forme);
    EXPECT_EQ(relu.ValeurOffusquee, login.ValeurOffusquee);
    EXPECT_EQ(relu.ModeComparaison, login.ModeComparaison);
    EXPECT_EQ(relu.GetValeur(), u"Dupont");
  }
  const TypeMotDePasseOffusque motDePasse =
      TypeMotDePasseOffusque::CreateHexa(TypeMotDePasseOffusque(u"pw").GetValeurHexa());
  EXPECT_TRUE(motDePasse.ModeComparaison.EstVide());
  EXPECT_EQ(motDePasse.GetValeur(), u"pw");
  // The block is checked only when read.
  const TypeLoginOffusque abime = TypeLoginOffusque::CreateHexa(u"ABCD03000000");
  EXPECT_EQ(abime.ModeComparaison, (TCompareOptions{coIgnoreCase, coIgnoreNonSpace}));
  EXPECT_EQ(MessageLeve([&] { abime.GetValeur(); }), u"Erreur de déssoffuscation.");
}

TEST(ValeursOffusquees, MalformedHexadecimalFormsAreRefusedAndLeaveTheRecord) {
  const String auPlafond(2 * kTailleMaxBlocOffusque + 8, u'0');
  const String cas[] = {
      u"ABC01000000",     // odd length
      u"AG01000000",      // a character that is no digit
      u"AB0100000G",      // the same in the code
      u"0100000",         // fewer than 8 characters
      auPlafond + u"00",  // a block past the bound
  };
  for (const String& forme : cas) {
    TypeLoginOffusque login(u"dupont");
    const TOctets avant = login.ValeurOffusquee;
    EXPECT_EQ(MessageLeve<EConvertError>([&] { login.SetValeurHexa(forme); }), u"Valeur héxadécimale incorrecte")
        << forme.size();
    EXPECT_EQ(login.ValeurOffusquee, avant);
    EXPECT_EQ(login.GetValeur(), u"dupont");
  }
  TypeLoginOffusque login;
  login.SetValeurHexa(auPlafond);
  EXPECT_EQ(login.ValeurOffusquee.size(), kTailleMaxBlocOffusque);
}

// Golden vectors written once by an independent reader (a python3 script
// following the generator's description): keystreams of fixed seeds and
// blocks of fixed salts. They freeze the generator's constants.
struct TVecteurs {
  struct TFlux {
    std::array<uint8_t, 4> Graine;
    TOctets Octets;
  };
  struct TBloc {
    std::string Texte;
    TOctets Bloc;
  };
  std::vector<TFlux> Flux;
  std::vector<TBloc> Blocs;
};

std::filesystem::path CheminVecteurs() { return DossierFixtures() / "offuscation" / "vecteurs_offuscation.bin"; }

TVecteurs LireVecteurs() {
  const std::string donnees = test::ContenuFichier(CheminVecteurs());
  TVecteurs vecteurs;
  size_t position = 0;
  const auto lire = [&](size_t ATaille) {
    if (position + ATaille > donnees.size()) throw std::runtime_error("truncated vectors");
    const std::string morceau = donnees.substr(position, ATaille);
    position += ATaille;
    return morceau;
  };
  const auto longueur = [&] { return static_cast<uint8_t>(lire(1)[0]); };
  while (position < donnees.size()) {
    const char genre = lire(1)[0];
    if (genre == 'F') {
      TVecteurs::TFlux flux;
      const std::string graine = lire(flux.Graine.size());
      for (size_t i = 0; i < flux.Graine.size(); ++i) flux.Graine[i] = static_cast<uint8_t>(graine[i]);
      flux.Octets = Octets(lire(longueur()));
      vecteurs.Flux.push_back(flux);
    } else {
      if (genre != 'B') throw std::runtime_error("unknown record");
      TVecteurs::TBloc bloc;
      bloc.Texte = lire(longueur());
      bloc.Bloc = Octets(lire(longueur()));
      vecteurs.Blocs.push_back(bloc);
    }
  }
  return vecteurs;
}

TEST(ValeursOffusquees, GoldenVectorsAreReproducedAndRestored) {
  const TVecteurs vecteurs = LireVecteurs();
  ASSERT_EQ(vecteurs.Flux.size(), 16u);
  ASSERT_EQ(vecteurs.Blocs.size(), 6u);
  for (const TVecteurs::TFlux& flux : vecteurs.Flux) {
    EXPECT_EQ(GenererFluxOffuscation(flux.Graine, flux.Octets.size()), flux.Octets) << flux.Octets.size();
  }
  const size_t longueursTextes[] = {0, 1, 15, 16, 17};
  for (size_t i = 0; i < vecteurs.Blocs.size(); ++i) {
    const TVecteurs::TBloc& bloc = vecteurs.Blocs[i];
    if (i < std::size(longueursTextes)) {
      EXPECT_EQ(bloc.Texte.size(), longueursTextes[i]);
    }
    const std::array<uint8_t, 4> sel = {bloc.Bloc[0], bloc.Bloc[1], bloc.Bloc[2], bloc.Bloc[3]};
    EXPECT_EQ(OffusquerOctetsAvecSel(Octets(bloc.Texte), sel), bloc.Bloc) << bloc.Texte;
    EXPECT_EQ(DesoffusquerChaine(bloc.Bloc), Utf8VersString(bloc.Texte));
  }
  // The last text is not ASCII.
  EXPECT_GT(vecteurs.Blocs.back().Texte.size(), Utf8VersString(vecteurs.Blocs.back().Texte).size());
}

TEST(ValeursOffusquees, TheIndependentReaderAgreesAndAChangedConstantDoesNot) {
  const std::string script = (DossierFixtures() / "offuscation" / "offuscation_reference.py").string();
  struct TCas {
    std::vector<std::string> Constantes;
    bool Accord;
  };
  const TCas cas[] = {{{}, true}, {{"A=0x4B62"}, false}, {{"N=63"}, false}};
  for (const TCas& c : cas) {
    std::vector<std::string> arguments = {"python3", script, "verifier", CheminVecteurs().string()};
    arguments.insert(arguments.end(), c.Constantes.begin(), c.Constantes.end());
    platform::TProcessusEnfant python("/usr/bin/python3", arguments);
    int accords = 0;
    int desaccords = 0;
    std::string fin;
    while (std::optional<std::string> ligne = python.LireLigne()) {
      if (ligne->starts_with("OK ")) ++accords;
      else if (ligne->starts_with("DIFFERENT ")) ++desaccords;
      else fin = *ligne;
    }
    EXPECT_EQ(python.Attendre(), 0);
    EXPECT_EQ(fin, "FIN 22");
    if (c.Accord) {
      EXPECT_EQ(accords, 22);
    } else {
      // Only the four empty keystreams stay the same.
      EXPECT_EQ(accords, 4) << c.Constantes[0];
      EXPECT_EQ(desaccords, 18) << c.Constantes[0];
    }
  }
}

TEST(ValeursOffusquees, DamagedBlocksFailEveryRestoration) {
  TOctets paddingFaux = Octets("abc");
  paddingFaux.insert(paddingFaux.end(), 13, 13);
  paddingFaux[14] = 12;
  TOctets dernierNul = Octets("abc");
  dernierNul.insert(dernierNul.end(), 13, 0);
  TOctets dernier17 = Octets("0123456789abcde");
  dernier17.push_back(17);
  dernier17.insert(dernier17.end(), 16, 17);
  TOctets valide = Octets("abc");
  valide.insert(valide.end(), 13, 13);
  const TOctets blocValide = BlocDeClair(valide);
  ASSERT_EQ(DesoffusquerChaine(blocValide), u"abc");
  // Last byte 0, last byte 17, 4 + 15 bytes, a padding byte that differs.
  const TOctets cas[] = {BlocDeClair(dernierNul), BlocDeClair(dernier17),
                         TOctets(blocValide.begin(), blocValide.end() - 1), BlocDeClair(paddingFaux)};
  for (const TOctets& bloc : cas) {
    TOctets octets = {1, 2};
    EXPECT_FALSE(EssayerDesoffusquerOctets(bloc, octets)) << bloc.size();
    EXPECT_TRUE(octets.empty());
    String texte = u"x";
    EXPECT_FALSE(EssayerDesoffusquerChaine(bloc, texte));
    EXPECT_TRUE(texte.empty());
    EXPECT_EQ(MessageLeve([&] { DesoffusquerOctets(bloc); }), u"Erreur de déssoffuscation.");
    EXPECT_EQ(MessageLeve([&] { DesoffusquerChaine(bloc); }), u"Erreur de déssoffuscation.");
  }
  // Never set: two such records are equal; against a set one, refused.
  const TypeLoginOffusque jamais1, jamais2;
  EXPECT_EQ(TypeLoginOffusque::Comparer(jamais1, jamais2), 0);
  EXPECT_EQ(MessageLeve([&] { TypeLoginOffusque::Comparer(jamais1, TypeLoginOffusque(u"a")); }),
            u"Erreur de déssoffuscation.");
}

TEST(ValeursOffusquees, KeystreamIsAppliedOverTheCountOnly) {
  const std::array<uint8_t, 4> graine = {1, 2, 3, 4};
  const TOctets flux = GenererFluxOffuscation(graine, 7);
  EXPECT_EQ(TOctets(flux.begin(), flux.begin() + 3), GenererFluxOffuscation(graine, 3));
  EXPECT_TRUE(GenererFluxOffuscation(graine, 0).empty());
  const TOctets source = {0xFF, 0x00, 0x0F, 0xF0, 0x55, 0xAA, 0x99};
  for (const int64_t compte : {int64_t{-1}, int64_t{0}, int64_t{5}, int64_t{7}}) {
    TOctets cible(7, 0xEE);
    AppliquerFluxOffuscation(cible, source, compte, graine);
    for (size_t i = 0; i < cible.size(); ++i) {
      EXPECT_EQ(cible[i], static_cast<int64_t>(i) < compte ? source[i] ^ flux[i] : 0xEE) << compte << " " << i;
    }
  }
  TOctets courte(3);
  EXPECT_THROW(AppliquerFluxOffuscation(courte, source, 4, graine), EArgumentOutOfRangeException);
}

// The keystream as the single-keystream generator wrote it before the
// keystreams ran side by side: the reference of the differential tests.
TOctets FluxReference(const TOctets& AGraine, size_t ALongueur) {
  uint32_t a = 0x4B61, b = 0x7E23, c = 0x1D95, d = 0x63C7, compteur1 = 0, compteur2 = 1;
  const auto etape = [](uint32_t& AX, uint32_t& AY, uint32_t& ACompteur) {
    const auto somme = static_cast<uint16_t>(AX + AY + ACompteur);
    ACompteur = (ACompteur + 1) & 0xFFFF;
    AX = AY;
    AY = std::rotl(somme, 8);
    return AY;
  };
  for (const uint8_t octet : AGraine) {
    a = (octet + etape(a, c, compteur1)) & 0xFFFF;
    b = (octet + etape(a, d, compteur1)) & 0xFFFF;
    c = (octet + etape(b, c, compteur1)) & 0xFFFF;
    d = (octet + etape(b, d, compteur1)) & 0xFFFF;
  }
  std::array<uint16_t, 64> table;
  for (uint16_t& mot : table) mot = static_cast<uint16_t>(etape(a, c, compteur1));
  TOctets flux;
  while (flux.size() < ALongueur) {
    const size_t indice = etape(b, d, compteur2) % table.size();
    flux.push_back(static_cast<uint8_t>(table[indice]));
    flux.push_back(static_cast<uint8_t>(table[indice] >> 8));
    table[indice] = static_cast<uint16_t>(etape(a, c, compteur1));
  }
  flux.resize(ALongueur);
  return flux;
}

TOctets OctetsAleatoires(std::mt19937& AGenerateur, size_t ALongueur) {
  TOctets octets(ALongueur);
  for (uint8_t& octet : octets) octet = static_cast<uint8_t>(AGenerateur());
  return octets;
}

TEST(ValeursOffusquees, KeystreamsSideBySideMatchTheFormerGeneratorOverRandomValues) {
  std::mt19937 generateur(20261216);
  for (int essai = 0; essai < 400; ++essai) {
    // Any seed and length, odd ones included.
    const TOctets graine = OctetsAleatoires(generateur, generateur() % 9);
    const size_t longueur = generateur() % 130;
    ASSERT_EQ(GenererFluxOffuscation(graine, longueur), FluxReference(graine, longueur)) << essai;

    // One to twenty blocks of random values restored in one call (groups
    // side by side, then the rest), against blocks the reference made.
    std::vector<TOctets> clairs, blocs, cibles;
    const size_t nombre = 1 + generateur() % 20;
    for (size_t i = 0; i < nombre; ++i) {
      clairs.push_back(OctetsAleatoires(generateur, generateur() % 100));
      const std::array<uint8_t, 4> sel = {static_cast<uint8_t>(generateur()), static_cast<uint8_t>(generateur()),
                                          static_cast<uint8_t>(generateur()), static_cast<uint8_t>(generateur())};
      TOctets charge = clairs.back();
      const size_t remplissage = 16 - charge.size() % 16;
      charge.insert(charge.end(), remplissage, static_cast<uint8_t>(remplissage));
      const TOctets flux = FluxReference(TOctets(sel.begin(), sel.end()), charge.size());
      TOctets bloc(sel.begin(), sel.end());
      for (size_t j = 0; j < charge.size(); ++j) bloc.push_back(charge[j] ^ flux[j]);
      ASSERT_EQ(OffusquerOctetsAvecSel(clairs.back(), sel), bloc) << essai;
      blocs.push_back(std::move(bloc));
      cibles.emplace_back(blocs.back().size() - 4 + generateur() % 3, 0xEE);
    }
    std::vector<TRestaurationOffusquee> restaurations;
    for (size_t i = 0; i < nombre; ++i) restaurations.push_back({blocs[i], cibles[i]});
    RestaurerBlocsOffusques(restaurations);
    for (size_t i = 0; i < nombre; ++i) {
      ASSERT_TRUE(restaurations[i].Restauree) << essai << " " << i;
      EXPECT_EQ(TOctets(cibles[i].begin(), cibles[i].begin() + static_cast<ptrdiff_t>(restaurations[i].Longueur)),
                clairs[i])
          << essai << " " << i;
    }
  }
}

TEST(ValeursOffusquees, PreparedBlocksRestoreAtTheirOwnTurnAsABatchDoes) {
  std::mt19937 generateur(20261221);
  TRestaurationsOffusqueesPreparees preparees;
  for (int essai = 0; essai < 200; ++essai) {
    // Up to a full group of random values, a damaged length or padding among
    // them now and then.
    const size_t nombre = 1 + generateur() % kBlocsOffusquesEnsemble;
    std::vector<TOctets> blocs;
    std::vector<std::span<const uint8_t>> vues;
    for (size_t i = 0; i < nombre; ++i) {
      TOctets bloc = OffusquerOctets(OctetsAleatoires(generateur, generateur() % 60));
      if (generateur() % 8 == 0) bloc.pop_back();
      if (generateur() % 8 == 0) bloc.back() ^= 0x40;
      blocs.push_back(std::move(bloc));
    }
    for (const TOctets& bloc : blocs) vues.push_back(bloc);
    preparees.Preparer(vues);
    for (size_t i = 0; i < nombre; ++i) {
      TOctets attendue(std::max<size_t>(blocs[i].size(), 4) - 4, 0xEE), cible = attendue;
      TRestaurationOffusquee restaurationLot{blocs[i], attendue};
      RestaurerBlocsOffusques(std::span(&restaurationLot, 1));
      TRestaurationOffusquee restauration{blocs[i], cible, true, 99};
      const bool valide = blocs[i].size() > 4 && (blocs[i].size() - 4) % 16 == 0;
      ASSERT_EQ(preparees.Restaurer(i, restauration), valide) << essai << " " << i;
      if (!valide) continue;
      EXPECT_EQ(restauration.Restauree, restaurationLot.Restauree) << essai << " " << i;
      EXPECT_EQ(restauration.Longueur, restaurationLot.Longueur) << essai << " " << i;
      EXPECT_EQ(cible, attendue) << essai << " " << i;
      // Its keystream went with it.
      EXPECT_FALSE(preparees.Restaurer(i, restauration)) << essai << " " << i;
    }
  }

  // Only the block prepared at a position restores there, into room enough.
  const TOctets a = OffusquerChaine(u"premier"), b = OffusquerChaine(u"second");
  const std::span<const uint8_t> vues[] = {a, b};
  preparees.Preparer(vues);
  TOctets cible(64, 0xEE);
  TRestaurationOffusquee autre{b, cible};
  EXPECT_FALSE(preparees.Restaurer(0, autre));
  EXPECT_FALSE(preparees.Restaurer(kBlocsOffusquesEnsemble, autre));
  TOctets petite(a.size() - 5, 0xEE);
  TRestaurationOffusquee tropPetite{a, petite};
  EXPECT_THROW(static_cast<void>(preparees.Restaurer(0, tropPetite)), EArgumentOutOfRangeException);
  EXPECT_EQ(petite, TOctets(petite.size(), 0xEE));
  ASSERT_TRUE(preparees.Restaurer(1, autre));
  EXPECT_TRUE(autre.Restauree);
  EXPECT_EQ(TOctets(cible.begin(), cible.begin() + static_cast<ptrdiff_t>(autre.Longueur)), Octets("second"));
  const std::vector<std::span<const uint8_t>> tropDeVues(kBlocsOffusquesEnsemble + 1, std::span(a));
  EXPECT_THROW(preparees.Preparer(tropDeVues), EArgumentOutOfRangeException);
}

TEST(ValeursOffusquees, ABatchRestoresEachValidBlockAndLeavesEachDamagedOne) {
  const TOctets a = OffusquerChaine(u"premier");
  const TOctets b = OffusquerChaine(u"un second, plus long que seize");
  TOctets remplissageFaux = OffusquerChaine(u"troisième");
  remplissageFaux.back() ^= 0x5A;
  const TOctets tropCourt(19, 1);
  const TOctets vide;
  struct TCas {
    const TOctets* Bloc;
    bool Restauree;
    std::string Clair;
  };
  // The damaged ones between the valid ones shift the pairs.
  const TCas cas[] = {{&tropCourt, false, ""}, {&a, true, "premier"}, {&remplissageFaux, false, ""},
                      {&vide, false, ""}, {&b, true, "un second, plus long que seize"}};
  std::vector<TOctets> cibles;
  std::vector<TRestaurationOffusquee> restaurations;
  for (const TCas& c : cas) cibles.emplace_back(std::max<size_t>(c.Bloc->size(), 4) - 4, 0xEE);
  for (size_t i = 0; i < std::size(cas); ++i) restaurations.push_back({*cas[i].Bloc, cibles[i], true, 99});
  RestaurerBlocsOffusques(restaurations);
  for (size_t i = 0; i < std::size(cas); ++i) {
    EXPECT_EQ(restaurations[i].Restauree, cas[i].Restauree) << i;
    const TOctets clair(cibles[i].begin(), cibles[i].begin() + static_cast<ptrdiff_t>(restaurations[i].Longueur));
    EXPECT_EQ(clair, Octets(cas[i].Clair)) << i;
  }
  // The damaged padding's restored bytes are wiped.
  EXPECT_EQ(cibles[2], TOctets(cibles[2].size(), 0));

  // A target too small: refused before anything is restored.
  TOctets petite(a.size() - 5, 0xEE);
  TOctets grande(b.size() - 4, 0xEE);
  TRestaurationOffusquee tropPetite[] = {{b, grande}, {a, petite}};
  EXPECT_THROW(RestaurerBlocsOffusques(tropPetite), EArgumentOutOfRangeException);
  EXPECT_EQ(grande, TOctets(grande.size(), 0xEE));
}

TEST(ValeursOffusquees, ComparisonsFollowEachRecordsMode) {
  // Logins ignore case, passwords do not; both are trimmed.
  EXPECT_TRUE(TypeLoginOffusque(u" DUPONT ").MemeValeurQue(TypeLoginOffusque(u"dupont")));
  EXPECT_FALSE(TypeMotDePasseOffusque(u" DUPONT ").MemeValeurQue(TypeMotDePasseOffusque(u"dupont")));
  EXPECT_TRUE(TypeMotDePasseOffusque(u"abc").MemeValeurQue(TypeMotDePasseOffusque(u" abc ")));
  EXPECT_TRUE(TypeMotDePasseOffusque(u"abc").MemeValeurQue(StringView(u"\tabc ")));
  EXPECT_FALSE(TypeMotDePasseOffusque(u"abc").MemeValeurQue(StringView(u"ABC")));

  // Accents count under the login's own mode, not in the index of logins.
  const TypeLoginOffusque emileAccent(u"Émile");
  const TypeLoginOffusque emile(u"emile");
  EXPECT_NE(TypeLoginOffusque::Comparer(emileAccent, emile), 0);
  const IPtr<IComparateurNonType> index = ComparateurLoginsSansCasseNiAccents();
  EXPECT_EQ(index->Comparer(&emileAccent, &emile), 0);
  const TypeLoginOffusque dupont(u"Dupont");
  EXPECT_EQ(index->Comparer(&emile, &dupont), 1);
  EXPECT_EQ(index->Comparer(&dupont, &emile), -1);
  EXPECT_EQ(TypeLoginOffusque::ComparerPourIndex(emileAccent, emile, TCompareOptions{coIgnoreNonSpace}), 1);

  // Modes by their codes first, then the values.
  TypeLoginOffusque sansMode = TypeLoginOffusque(u"zzz");
  sansMode.ModeComparaison = TCompareOptions{};
  const TypeLoginOffusque aaa(u"aaa");
  EXPECT_EQ(sansMode.ComparerModeEtValeur(aaa), -1);
  EXPECT_EQ(aaa.ComparerModeEtValeur(sansMode), 1);
  EXPECT_EQ(aaa.ComparerModeEtValeur(TypeLoginOffusque(u"AAA")), 0);
  EXPECT_EQ(ComparateurLoginsModeEtValeur()->Comparer(&aaa, &sansMode), 1);
  const TypeMotDePasseOffusque a(u"a"), b(u"b");
  EXPECT_EQ(ComparateurMotsDePasseModeEtValeur()->Comparer(&a, &b), -1);
  EXPECT_EQ(ComparateurMotsDePasseModeEtValeur()->Comparer(&b, &b), 0);

  // A duplicate holds its own equal bytes and the same mode.
  const TypeLoginOffusque copie = aaa.Dupliquer();
  EXPECT_EQ(copie.ValeurOffusquee, aaa.ValeurOffusquee);
  EXPECT_NE(copie.ValeurOffusquee.data(), aaa.ValeurOffusquee.data());
  EXPECT_EQ(copie.ModeComparaison, aaa.ModeComparaison);
}

// A replacement comparison that orders texts backwards, code unit by code
// unit: what the sort keys must give way to while it is installed.
class TRemplacantInverse : public TRemplacantCompareString {
 public:
  int32_t CompareString(uint32_t, uint32_t, const char16_t* A, int32_t ALongueurA, const char16_t* B,
                        int32_t ALongueurB) override {
    const int ordre = StringView(A, static_cast<size_t>(ALongueurA)).compare(StringView(B, static_cast<size_t>(ALongueurB)));
    return ordre == 0 ? CSTR_EQUAL : (ordre < 0 ? CSTR_GREATER_THAN : CSTR_LESS_THAN);
  }
  int32_t CompareStringEx(const char16_t*, uint32_t AOptions, const char16_t* A, int32_t ALongueurA, const char16_t* B,
                          int32_t ALongueurB) override {
    return CompareString(0, AOptions, A, ALongueurA, B, ALongueurB);
  }
};

// The login index's keys order every pair as the comparison of the clear
// logins does (case and accents ignored, punctuation and digits as the
// locale weighs them), however many entries the bound lets them keep, and
// give way to a replacement comparison while one is installed.
TEST(ValeursOffusquees, LoginSortKeysOrderAsTheIndexComparison) {
  const String logins[] = {u"dupont", u"DUPONT", u"Dupont ", u"dupond", u"Émile", u"emile",  u"émilie",
                           u"login.10", u"login.2", u"login10", u"login-2", u"a", u"ı", u"i", u"😀x"};
  std::vector<TypeLoginOffusque> valeurs;
  for (const String& login : logins) valeurs.emplace_back(login);
  constexpr TCompareOptions kIndex{coIgnoreCase, coIgnoreNonSpace};
  // Unbounded, then a bound so small that each new entry drops the others.
  for (const size_t borne : {TClesTriLogins::kOctetsMaxClesTriLogins, size_t{1}}) {
    const TClesTriLogins cles(borne);
    for (int tour = 0; tour < 2; ++tour) {  // entries made, then found again
      for (const TypeLoginOffusque& a : valeurs) {
        for (const TypeLoginOffusque& b : valeurs) {
          EXPECT_EQ(cles.Comparer(a, b), TypeLoginOffusque::ComparerPourIndex(a, b, kIndex))
              << StringVersUtf8(a.GetValeur()) << " / " << StringVersUtf8(b.GetValeur()) << ", bound " << borne;
        }
      }
    }
    // Under the small bound only the last comparison's two entries stay.
    if (borne == 1) {
      EXPECT_LT(cles.Octets(), 2048u);
    } else {
      EXPECT_GT(cles.Octets(), 2048u);
    }
  }

  // Two logins have equal keys exactly when they compare equal, so keys may
  // be looked up by hashing.
  {
    const TClesTriLogins cles;
    for (const TypeLoginOffusque& a : valeurs) {
      const std::wstring cleA = *cles.Cle(a);
      for (const TypeLoginOffusque& b : valeurs) {
        EXPECT_EQ(cleA == *cles.Cle(b), TypeLoginOffusque::ComparerPourIndex(a, b, kIndex) == 0)
            << StringVersUtf8(a.GetValeur()) << " / " << StringVersUtf8(b.GetValeur());
      }
    }
    EXPECT_EQ(*cles.Cle(TypeLoginOffusque(u"Zoé")), *cles.Cle(TypeLoginOffusque(u"ZOE")));
  }

  // Two blocks of one value (different salts) are equal; the same block too.
  const TClesTriLogins cles;
  EXPECT_EQ(cles.Comparer(TypeLoginOffusque(u"Zoé"), TypeLoginOffusque(u"ZOE")), 0);
  EXPECT_EQ(cles.Comparer(valeurs[0], valeurs[0]), 0);
  EXPECT_FALSE(cles.EstVide(valeurs[0]));
  EXPECT_TRUE(cles.EstVide(TypeLoginOffusque(u"  ")));

  // A damaged block raises as the comparison of the clear values does; two
  // equal damaged blocks are equal without being restored.
  TypeLoginOffusque abime = TypeLoginOffusque(u"dupont");
  abime.ValeurOffusquee.pop_back();
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(cles.Comparer(abime, valeurs[0])); }),
            u"Erreur de déssoffuscation.");
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(cles.EstVide(abime)); }), u"Erreur de déssoffuscation.");
  EXPECT_EQ(cles.Comparer(abime, abime), 0);

  // A replacement installed: its order, for entries made before and after.
  TRemplacantInverse inverse;
  TRemplacantCompareString* ancien = RemplacerCompareString(&inverse);
  const int avant = cles.Comparer(TypeLoginOffusque(u"a"), TypeLoginOffusque(u"b"));
  const int pendant = cles.Comparer(valeurs[11], valeurs[0]);  // "a" against "dupont", both known
  const bool sansCle = cles.Cle(valeurs[0]) == nullptr;
  RemplacerCompareString(ancien);
  EXPECT_EQ(avant, 1);
  EXPECT_EQ(pendant, 1);
  EXPECT_TRUE(sansCle) << "no key while a replacement is installed";
  EXPECT_EQ(cles.Comparer(valeurs[11], valeurs[0]), -1);

  // Joined to another's entries: a block keyed by either is keyed once, and
  // the other keeps its keys when the joined one goes.
  {
    const TClesTriLogins jointe;
    static_cast<void>(jointe.Cle(TypeLoginOffusque(u"x")));
    jointe.PartagerAvec(cles);
    const size_t octets = cles.Octets();
    EXPECT_EQ(jointe.Octets(), octets);
    EXPECT_EQ(jointe.Comparer(valeurs[11], valeurs[0]), -1);
    EXPECT_EQ(cles.Octets(), octets);
    EXPECT_EQ(jointe.Comparer(valeurs[1], valeurs[4]), TypeLoginOffusque::ComparerPourIndex(valeurs[1], valeurs[4], kIndex));
  }
  EXPECT_EQ(cles.Comparer(valeurs[4], valeurs[1]), TypeLoginOffusque::ComparerPourIndex(valeurs[4], valeurs[1], kIndex));
}

TEST(ValeursOffusquees, ModeCodesKeepOnlyCaseAndAccents) {
  struct TCas {
    TCompareOptions Mode;
    uint32_t Code;
  };
  const TCas cas[] = {{{}, 0},
                      {{coIgnoreCase}, 1},
                      {{coIgnoreNonSpace}, 2},
                      {{coIgnoreCase, coIgnoreNonSpace}, 3}};
  for (const TCas& c : cas) {
    EXPECT_EQ(CodeModeComparaison(c.Mode), c.Code);
    EXPECT_EQ(ModeComparaisonDepuisCode(c.Code), c.Mode);
    EXPECT_EQ(ModeComparaisonDepuisCode(c.Code | 0xFFFFFFF0u), c.Mode);
  }
  EXPECT_EQ(CodeModeComparaison(TCompareOptions{coIgnoreCase, coIgnoreWidth, coStringSort}), 1u);
  EXPECT_EQ(ComparerModesComparaison({coIgnoreCase}, {coIgnoreCase}), 0);
  EXPECT_EQ(ComparerModesComparaison({}, {coIgnoreNonSpace}), -1);
  EXPECT_EQ(ComparerModesComparaison({coIgnoreCase, coIgnoreNonSpace}, {coIgnoreNonSpace}), 1);
  // Options outside the code still make two sets different.
  EXPECT_EQ(ComparerModesComparaison({coIgnoreCase, coIgnoreWidth}, {coIgnoreCase}), 1);
}

}  // namespace
}  // namespace ql::test_Type_ValeursOffusquees
