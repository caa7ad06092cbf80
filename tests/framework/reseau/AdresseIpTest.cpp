/*
 * Checks the functions for IPv4 and IPv6 addresses, blocks and ranges. The tests go from parsing
 * and formatting to ordering, then to blocks and sorted range lists, and finish with conversions
 * between ranges and blocks. Most are tables whose expected values are texts, turned into
 * addresses by the same parser that the first test checks, so a parsing fault can show up in
 * several tests. The last test compares results with lines produced by a Python child process.
 */
#include "framework/reseau/AdresseIp.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/base/Exception.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_AdresseIp {
namespace {

// Raises EConvertError on a malformed text, so a typing error in a table does not pass unnoticed.
TAdresseIp Ip(const char16_t* ATexte) { return ChaineEnAdresseIp(ATexte); }

// Does not compare the two ends, which lets the tests build inverted ranges on purpose.
TypePlageIp Plage(const char16_t* ADebut, const char16_t* AFin) { return {Ip(ADebut), Ip(AFin)}; }

String TextePlages(const std::vector<TypePlageIp>& APlages) {
  String texte;
  for (const TypePlageIp& plage : APlages) {
    if (!texte.empty()) texte += u" ";
    texte += AdresseIpEnChaine(plage.Debut) + u"-" + AdresseIpEnChaine(plage.Fin);
  }
  return texte;
}

// Uses commas without spaces, the form in which the Python script's block lists are compared.
String TexteBlocs(const std::vector<TypeBlocIp>& ABlocs) {
  String texte;
  for (const TypeBlocIp& bloc : ABlocs) {
    if (!texte.empty()) texte += u",";
    texte += BlocIpEnChaine(bloc);
  }
  return texte;
}

TEST(AdresseIp, TextesLusEtRefuses) {
  struct TCas {
    const char16_t* Texte;
    const char16_t* Compresse;  // nullptr: refused
  };
  // A leading zero does not mean octal: "010" is 10. "1:2:3:4:5:6::" is accepted because "::"
  // stands for two groups there, while "1:2:3:4:5:6::7" is refused.
  const TCas cas[] = {
      {u"010.1.1.1", u"10.1.1.1"},
      {u"0.0.0.0", u"0.0.0.0"},
      {u"255.255.255.255", u"255.255.255.255"},
      {u"256.1.1.1", nullptr},
      {u"1.2.3", nullptr},
      {u"1.2.3.4.5", nullptr},
      {u"1..2.3", nullptr},
      {u"+1.2.3.4", nullptr},
      {u"0x1.2.3.4", nullptr},
      {u" 1.2.3.4", nullptr},
      {u"::", u"::"},
      {u"::1", u"::1"},
      {u"1::", u"1::"},
      {u"1:2:3:4:5:6::", u"1:2:3:4:5:6::"},
      {u"1:2:3:4:5:6:7:8", u"1:2:3:4:5:6:7:8"},
      {u"ABCD:EF01::", u"abcd:ef01::"},
      {u"0001:0002::0003", u"1:2::3"},
      {u"1:2:3:4:5:6::7", nullptr},  // "::" for one group only
      {u"1::2::3", nullptr},
      {u"::ffff:1.2.3.4", nullptr},
      {u"fe80::1%eth0", nullptr},
      {u"1:2:3:4:5:6:7", nullptr},
      {u"1:2:3:4:5:6:7:8:9", nullptr},
      {u"12345::", nullptr},
      {u":1:2:3:4:5:6:7", nullptr},
      {u"1:::2", nullptr},
      {u"g::", nullptr},
  };
  for (const TCas& c : cas) {
    // Starts with a single byte, a length no address has, so a success that left the variable
    // untouched would not give the expected text.
    TAdresseIp adresse{9};
    const bool lu = TryChaineEnAdresseIp(c.Texte, adresse);
    EXPECT_EQ(lu, c.Compresse != nullptr) << StringVersUtf8(c.Texte);
    // If a text expected to be valid is refused, neither branch runs, as the check above has
    // already reported it. If a text expected to be refused is accepted, the second branch still
    // tests the raising function.
    if (lu && c.Compresse) {
      EXPECT_EQ(AdresseIpEnChaine(adresse, kFormatIPv6Compresse), c.Compresse);
    } else if (!c.Compresse) {
      EXPECT_EQ(MessageLeve<EConvertError>([&] { ChaineEnAdresseIp(c.Texte); }),
                u"\"" + String(c.Texte) + u"\" n'est pas une adresse IP valide.");
    }
  }
  // The empty text is not an error: it succeeds and replaces the previous bytes with an empty
  // address.
  TAdresseIp vide{1, 2};
  EXPECT_TRUE(TryChaineEnAdresseIp(u"", vide));
  EXPECT_TRUE(vide.empty());
}

TEST(AdresseIp, TroisFormesDuTexteIPv6) {
  struct TCas {
    const char16_t* Texte;
    const char16_t* Forme0;
    const char16_t* Forme1;
    const char16_t* Forme2;
  };
  // The compressed form shortens the longest run of zero groups. In 1:0:0:2:0:0:0:3 the run of
  // three wins over the earlier run of two, giving 1:0:0:2::3.
  const TCas cas[] = {
      {u"2001:db8:0:0:1:0:0:1", u"2001:0db8:0000:0000:0001:0000:0000:0001", u"2001:db8:0:0:1:0:0:1",
       u"2001:db8::1:0:0:1"},  // the first of two equal runs
      {u"2001:db8:0:1:1:1:1:1", u"2001:0db8:0000:0001:0001:0001:0001:0001", u"2001:db8:0:1:1:1:1:1",
       u"2001:db8:0:1:1:1:1:1"},  // a single zero group stays
      {u"::", u"0000:0000:0000:0000:0000:0000:0000:0000", u"0:0:0:0:0:0:0:0", u"::"},
      {u"fe80::1", u"fe80:0000:0000:0000:0000:0000:0000:0001", u"fe80:0:0:0:0:0:0:1", u"fe80::1"},
      {u"2001:db8::", u"2001:0db8:0000:0000:0000:0000:0000:0000", u"2001:db8:0:0:0:0:0:0", u"2001:db8::"},
      {u"1:0:0:2:0:0:0:3", u"0001:0000:0000:0002:0000:0000:0000:0003", u"1:0:0:2:0:0:0:3", u"1:0:0:2::3"},
      {u"00ab:a000::", u"00ab:a000:0000:0000:0000:0000:0000:0000", u"ab:a000:0:0:0:0:0:0", u"ab:a000::"},
  };
  for (const TCas& c : cas) {
    const TAdresseIp adresse = Ip(c.Texte);
    EXPECT_EQ(AdresseIpEnChaine(adresse, kFormatIPv6Complet), c.Forme0);
    EXPECT_EQ(AdresseIpEnChaine(adresse, kFormatIPv6Court), c.Forme1);
    EXPECT_EQ(AdresseIpEnChaine(adresse, kFormatIPv6Compresse), c.Forme2);
  }
  // Mirrors the parser: an empty address gives an empty text instead of an exception.
  EXPECT_EQ(AdresseIpEnChaine({}), u"");
  EXPECT_EQ(AdresseIpEnChaine({192, 168, 0, 1}), u"192.168.0.1");
  // Lengths around 4 and 16, the two sizes an address may have, are refused when formatted.
  for (size_t longueur : {1u, 3u, 5u, 15u, 17u})
    EXPECT_EQ(MessageLeve([&] { AdresseIpEnChaine(TAdresseIp(longueur)); }), u"Adresse IP invalide.");
}

TEST(AdresseIp, OrdreEtVoisins) {
  // The family decides before the bytes do: the highest IPv4 address sorts before the lowest IPv6
  // one, and the empty address before 0.0.0.0.
  EXPECT_LT(CompareAdresseIp(Ip(u"255.255.255.255"), Ip(u"::")), 0);
  EXPECT_GT(CompareAdresseIp(Ip(u"::"), Ip(u"255.255.255.255")), 0);
  EXPECT_LT(CompareAdresseIp({}, Ip(u"0.0.0.0")), 0);
  EXPECT_LT(CompareAdresseIp(Ip(u"10.0.0.9"), Ip(u"10.0.0.10")), 0);
  EXPECT_EQ(CompareAdresseIp(Ip(u"::1"), Ip(u"0::0:1")), 0);
  const TAdresseIp a = Ip(u"1.2.3.4");
  EXPECT_EQ(CompareAdresseIp(a, a), 0);

  struct TCas {
    const char16_t* Adresse;
    const char16_t* Suivante;
    bool SansDebordement;
  };
  const TCas cas[] = {
      {u"10.0.0.255", u"10.0.1.0", true},
      {u"255.255.255.255", u"0.0.0.0", false},
      {u"::ffff", u"::1:0", true},
      {u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", u"::", false},
  };
  for (const TCas& c : cas) {
    TAdresseIp resultat;
    EXPECT_EQ(IncrementerAdresseIp(Ip(c.Adresse), resultat), c.SansDebordement) << StringVersUtf8(c.Adresse);
    EXPECT_EQ(resultat, Ip(c.Suivante));
    EXPECT_EQ(DecrementerAdresseIp(Ip(c.Suivante), resultat), c.SansDebordement);
    EXPECT_EQ(resultat, Ip(c.Adresse));
  }
}

TEST(AdresseIp, BlocsEtLeursTextes) {
  struct TCas {
    const char16_t* Texte;
    const char16_t* Debut;  // nullptr: not a block
    const char16_t* Fin;
    int32_t NombreBits;
    const char16_t* Ecrit;
  };
  const TCas cas[] = {
      {u"10.1.2.3/8", u"10.0.0.0", u"10.255.255.255", 8, u"10.0.0.0/8"},
      {u"172.20.1.1/12", u"172.16.0.0", u"172.31.255.255", 12, u"172.16.0.0/12"},
      {u"1.2.3.4/0", u"0.0.0.0", u"255.255.255.255", 0, u"0.0.0.0/0"},
      {u"1.2.3.4/32", u"1.2.3.4", u"1.2.3.4", 32, u"1.2.3.4/32"},
      {u"1.2.3.4/031", u"1.2.3.4", u"1.2.3.5", 31, u"1.2.3.4/31"},
      {u"fd12:3456::1/7", u"fc00::", u"fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 7, u"fc00::/7"},
      {u"2001:db8::1/128", u"2001:db8::1", u"2001:db8::1", 128, u"2001:db8::1/128"},
      {u"10.1.2.3/33", nullptr, nullptr, 0, nullptr},
      {u"10.1.2.3", nullptr, nullptr, 0, nullptr},
      {u"10.1.2.3/", nullptr, nullptr, 0, nullptr},
      {u"10.1.2.3/-1", nullptr, nullptr, 0, nullptr},
      {u"10.1.2.3/+8", nullptr, nullptr, 0, nullptr},
      {u"::1/129", nullptr, nullptr, 0, nullptr},
      {u"/8", nullptr, nullptr, 0, nullptr},
      {u"10.1.2.3/8/8", nullptr, nullptr, 0, nullptr},
  };
  for (const TCas& c : cas) {
    TypeBlocIp bloc;
    const bool lu = TryChaineEnBlocIp(c.Texte, bloc);
    // Must stop the test on a mismatch, because the code below would otherwise turn null texts
    // into addresses.
    ASSERT_EQ(lu, c.Debut != nullptr) << StringVersUtf8(c.Texte);
    if (!lu) {
      EXPECT_EQ(MessageLeve<EConvertError>([&] { ChaineEnBlocIp(c.Texte); }),
                u"\"" + String(c.Texte) + u"\" n'est pas un bloc d'adresses IP valide.");
      continue;
    }
    EXPECT_EQ(bloc.Plage.Debut, Ip(c.Debut)) << StringVersUtf8(c.Texte);
    EXPECT_EQ(bloc.Plage.Fin, Ip(c.Fin)) << StringVersUtf8(c.Texte);
    EXPECT_EQ(bloc.NombreBits, c.NombreBits);
    EXPECT_EQ(BlocIpEnChaine(bloc), c.Ecrit);
  }
  // The upper bound in the message follows the family of the address: 32 here, 128 for the IPv6
  // address below.
  EXPECT_EQ(MessageLeve([] { BlocIpDepuisAdresse(Ip(u"1.2.3.4"), 33); }),
            u"Le suffixe /33 est hors bornes, sa valeur doit être comprise entre 0 et 32.");
  EXPECT_EQ(MessageLeve([] { BlocIpDepuisAdresse(Ip(u"::1"), -1); }),
            u"Le suffixe /-1 est hors bornes, sa valeur doit être comprise entre 0 et 128.");
}

TEST(AdresseIp, BlocsPrivesBouclesEtRecherche) {
  struct TCas {
    const char16_t* Adresse;
    bool Privee;
    bool Boucle;
  };
  const TCas cas[] = {
      {u"10.0.0.0", true, false},         {u"10.255.255.255", true, false}, {u"11.0.0.0", false, false},
      {u"172.31.255.255", true, false},   {u"172.32.0.0", false, false},    {u"172.15.255.255", false, false},
      {u"192.168.44.1", true, false},     {u"192.169.0.0", false, false},   {u"fd12::1", true, false},
      {u"fc00::", true, false},           {u"fe00::", false, false},        {u"127.1.2.3", false, true},
      {u"::1", false, true},              {u"::2", false, false},           {u"128.0.0.1", false, false},
      {u"::ffff:10.1.1.1", true, false},  // IPv4-mapped: tested as IPv4
      {u"::ffff:127.0.0.1", false, true}, {u"::fffe:a01:101", false, false}, {u"", false, false},
  };
  for (const TCas& c : cas) {
    TAdresseIp adresse;
    // The IPv4-mapped texts are written with their bytes, since the parser
    // refuses embedded IPv4 parts.
    String texte = c.Adresse;
    if (texte == u"::ffff:10.1.1.1") texte = u"::ffff:a01:101";
    if (texte == u"::ffff:127.0.0.1") texte = u"::ffff:7f00:1";
    ASSERT_TRUE(TryChaineEnAdresseIp(texte, adresse)) << StringVersUtf8(texte);
    EXPECT_EQ(EstAdresseIpPrivee(adresse), c.Privee) << StringVersUtf8(c.Adresse);
    EXPECT_EQ(EstAdresseIpBoucleLocale(adresse), c.Boucle) << StringVersUtf8(c.Adresse);
  }
  // c0a8:505 holds the bytes 192, 168, 5, 5. They are extracted only behind the ffff group;
  // without it, the address comes back unchanged.
  EXPECT_EQ(AdresseIpSansCorrespondanceIPv4(Ip(u"::ffff:c0a8:505")), Ip(u"192.168.5.5"));
  EXPECT_EQ(AdresseIpSansCorrespondanceIPv4(Ip(u"::c0a8:505")), Ip(u"::c0a8:505"));

  // The blocks are listed in ascending address order, IPv4 before IPv6. The number passed with
  // them is the last index to search, inclusive, so 3 covers all four.
  const std::vector<TypeBlocIp> blocs = {ChaineEnBlocIp(u"10.0.0.0/8"), ChaineEnBlocIp(u"192.168.1.0/24"),
                                         ChaineEnBlocIp(u"192.168.2.128/25"), ChaineEnBlocIp(u"2001:db8::/32")};
  EXPECT_TRUE(AdresseDansBlocsTries(blocs, 3, Ip(u"192.168.2.200")));
  EXPECT_FALSE(AdresseDansBlocsTries(blocs, 3, Ip(u"192.168.2.127")));
  EXPECT_TRUE(AdresseDansBlocsTries(blocs, 3, Ip(u"2001:db8:ffff::")));
  EXPECT_FALSE(AdresseDansBlocsTries(blocs, 2, Ip(u"2001:db8::1")));  // beyond the last position given
  EXPECT_TRUE(AdresseDansBlocsTries(blocs, 99, Ip(u"2001:db8::1")));  // clamped to the array
  // A last index of -1 leaves no block to search, so even an address inside the first block is not
  // found.
  EXPECT_FALSE(AdresseDansBlocsTries(blocs, -1, Ip(u"10.0.0.1")));
  EXPECT_FALSE(AdresseDansBlocsTries(blocs, 3, {}));
}

TEST(AdresseIp, ListesDePlages) {
  struct TCas {
    std::vector<TypePlageIp> Ajouts;
    std::vector<TypePlageIp> Retraits;
    const char16_t* Resultat;
  };
  const TCas cas[] = {
      {{Plage(u"10.0.0.0", u"10.0.0.255"), Plage(u"10.0.1.0", u"10.0.1.255")}, {}, u"10.0.0.0-10.0.1.255"},
      {{Plage(u"10.0.1.0", u"10.0.1.255"), Plage(u"10.0.0.0", u"10.0.0.255")}, {}, u"10.0.0.0-10.0.1.255"},
      {{Plage(u"10.0.0.0", u"10.0.0.255"), Plage(u"10.0.0.5", u"10.0.0.9")}, {}, u"10.0.0.0-10.0.0.255"},
      {{Plage(u"10.0.0.0", u"10.0.0.9"), Plage(u"10.0.0.20", u"10.0.0.29"), Plage(u"10.0.0.5", u"10.0.0.25")},
       {},
       u"10.0.0.0-10.0.0.29"},
      {{Plage(u"10.0.0.0", u"10.0.0.9"), Plage(u"10.0.0.11", u"10.0.0.19")}, {}, u"10.0.0.0-10.0.0.9 10.0.0.11-10.0.0.19"},
      {{Plage(u"255.255.255.0", u"255.255.255.255"), Plage(u"::", u"::ff")},
       {},
       u"255.255.255.0-255.255.255.255 ::-::ff"},  // the highest IPv4 address never touches IPv6
      {{Plage(u"::", u"::ff"), Plage(u"1.0.0.0", u"1.0.0.1")}, {}, u"1.0.0.0-1.0.0.1 ::-::ff"},
      {{Plage(u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ff00", u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"),
        Plage(u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fe00", u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:feff")},
       {},
       u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:fe00-ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
      {{Plage(u"10.0.0.0", u"10.0.0.255")}, {Plage(u"10.0.0.5", u"10.0.0.6")}, u"10.0.0.0-10.0.0.4 10.0.0.7-10.0.0.255"},
      {{Plage(u"10.0.0.0", u"10.0.0.255")}, {Plage(u"9.0.0.0", u"10.0.0.9")}, u"10.0.0.10-10.0.0.255"},
      {{Plage(u"10.0.0.0", u"10.0.0.255")}, {Plage(u"10.0.0.250", u"10.0.1.9")}, u"10.0.0.0-10.0.0.249"},
      {{Plage(u"10.0.0.0", u"10.0.0.9"), Plage(u"10.0.0.20", u"10.0.0.29"), Plage(u"10.0.0.40", u"10.0.0.49")},
       {Plage(u"10.0.0.5", u"10.0.0.44")},
       u"10.0.0.0-10.0.0.4 10.0.0.45-10.0.0.49"},
      {{Plage(u"10.0.0.0", u"10.0.0.9"), Plage(u"::1", u"::9")}, {Plage(u"0.0.0.0", u"255.255.255.255")}, u"::1-::9"},
      {{Plage(u"10.0.0.0", u"10.0.0.9")}, {Plage(u"10.0.0.9", u"10.0.0.0")}, u"10.0.0.0-10.0.0.9"},  // inverted: nothing
      {{Plage(u"10.0.0.0", u"10.0.0.9")}, {Plage(u"10.0.0.0", u"10.0.0.9")}, u""},
  };
  for (const TCas& c : cas) {
    std::vector<TypePlageIp> plages;
    // The additions come first, since the removals work on the merged list.
    for (const TypePlageIp& plage : c.Ajouts) AjouterPlageIp(plages, plage);
    for (const TypePlageIp& plage : c.Retraits) SupprimerPlageIp(plages, plage);
    EXPECT_EQ(TextePlages(plages), c.Resultat);
  }
  std::vector<TypePlageIp> plages;
  // An inverted range, one with ends of different families and one with empty ends are refused
  // when added. Removing an inverted range, as in the table above, does nothing and raises
  // nothing.
  for (const TypePlageIp& refusee : {Plage(u"10.0.0.9", u"10.0.0.0"), TypePlageIp{Ip(u"10.0.0.0"), Ip(u"::1")},
                                     TypePlageIp{}})
    EXPECT_EQ(MessageLeve([&] { AjouterPlageIp(plages, refusee); }), u"Plage d'adresses IP vide.");
  // The refused ranges have left no trace in the list.
  EXPECT_TRUE(plages.empty());
}

TEST(AdresseIp, PlagesEtBlocs) {
  struct TCas {
    TypePlageIp Plage;
    const char16_t* Blocs;
  };
  const TCas cas[] = {
      {Plage(u"10.0.0.4", u"10.0.0.9"), u"10.0.0.4/30,10.0.0.8/31"},
      {Plage(u"0.0.0.0", u"255.255.255.255"), u"0.0.0.0/0"},
      {Plage(u"10.0.0.7", u"10.0.0.7"), u"10.0.0.7/32"},
      {Plage(u"::", u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"), u"::/0"},
      {Plage(u"::ffff:ffff:ffff:ffff", u"0:0:0:1::"), u"::ffff:ffff:ffff:ffff/128,0:0:0:1::/128"},
      {Plage(u"255.255.255.254", u"255.255.255.255"), u"255.255.255.254/31"},
  };
  for (const TCas& c : cas) {
    const std::vector<TypeBlocIp> blocs = PlagesIpEnBlocs(std::vector<TypePlageIp>{c.Plage});
    EXPECT_EQ(TexteBlocs(blocs), c.Blocs);
    // The way back merges touching blocks, so several blocks give the single original range again.
    EXPECT_EQ(BlocsIpEnPlages(blocs), std::vector<TypePlageIp>{c.Plage});
  }
  // One inverted range makes the whole call fail, even after a valid one.
  EXPECT_EQ(MessageLeve([] { PlagesIpEnBlocs(std::vector<TypePlageIp>{Plage(u"10.0.0.0", u"10.0.0.9"),
                                                                      Plage(u"10.0.0.9", u"10.0.0.8")}); }),
            u"Plage d'adresses IP vide.");

  const std::vector<TypeBlocIp> blocs = PlagesIpEnBlocs(std::vector<TypePlageIp>{Plage(u"10.0.0.4", u"10.0.0.9")});
  std::vector<TypeBlocIp> copie = CopierBlocsIp(blocs);
  EXPECT_EQ(copie, blocs);
  // Distinct buffers show that the address bytes were copied too; the write below confirms that
  // changing the copy leaves the source as it was.
  EXPECT_NE(copie[0].Plage.Debut.data(), blocs[0].Plage.Debut.data());
  copie[0].Plage.Debut[0] = 99;
  EXPECT_EQ(blocs[0].Plage.Debut[0], 10);
}

// A few thousand random texts and ranges, against Python's ipaddress module:
// the compressed and full texts, summarize_address_range, and parsing, with
// the documented differences (leading zeros in IPv4 parts accepted here;
// embedded IPv4 parts, zone suffixes and "::" for one group refused here).
TEST(AdresseIp, AccordAvecLeModuleIpaddress) {
  const std::string script = (DossierFixtures() / "adresses_ip_ipaddress.py").string();
  // The last argument, 2500, is also the number of address lines expected at the end.
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", script, "20261215", "2500"});
  std::map<std::string, int> differences;
  int adresses = 0;
  int plages = 0;
  while (std::optional<std::string> ligne = python.LireLigne()) {
    std::vector<std::string> champs;
    // Splits on tabs and keeps empty fields, so a line with four tabs gives five fields. Without a
    // further tab, the rest of the line is the last field and the loop ends.
    for (size_t debut = 0;;) {
      const size_t tab = ligne->find('\t', debut);
      champs.push_back(ligne->substr(debut, tab == std::string::npos ? std::string::npos : tab - debut));
      if (tab == std::string::npos) break;
      debut = tab + 1;
    }
    // An "A" line holds the text to parse, its compressed form or "!" if it must be refused, its
    // full form or "-" if there is none to compare, and a difference label. Other lines hold the
    // two ends of a range and its blocks separated by commas.
    if (champs[0] == "A") {
      ASSERT_EQ(champs.size(), 5u) << *ligne;
      ++adresses;
      // Counts the label before the parsing, so refused texts are included in the totals checked
      // at the end.
      ++differences[champs[4]];
      TAdresseIp adresse;
      const bool lu = TryChaineEnAdresseIp(Utf8VersString(champs[1]), adresse);
      ASSERT_EQ(lu, champs[2] != "!") << *ligne;
      if (!lu) continue;
      EXPECT_EQ(StringVersUtf8(AdresseIpEnChaine(adresse, kFormatIPv6Compresse)), champs[2]) << *ligne;
      if (champs[3] != "-") {
        EXPECT_EQ(StringVersUtf8(AdresseIpEnChaine(adresse, kFormatIPv6Complet)), champs[3]);
      }
    } else {
      ASSERT_EQ(champs.size(), 4u) << *ligne;
      ++plages;
      const std::vector<TypePlageIp> plage = {{ChaineEnAdresseIp(Utf8VersString(champs[1])),
                                              ChaineEnAdresseIp(Utf8VersString(champs[2]))}};
      // Compares the joined text, so the blocks must also come in the same order as in the
      // script's line.
      ASSERT_EQ(StringVersUtf8(TexteBlocs(PlagesIpEnBlocs(plage))), champs[3]) << *ligne;
    }
  }
  // The loop also ends if the script stops early. The exit code and the two totals below make sure
  // that the comparison was complete.
  EXPECT_EQ(python.Attendre(), 0);
  EXPECT_EQ(adresses, 2500);
  EXPECT_EQ(plages, 2502);
  // Every documented difference was met.
  for (const char* difference : {"zeros", "embarque", "zone", "un_groupe"})
    EXPECT_GT(differences[difference], 0) << difference;
}

}  // namespace
}  // namespace ql::test_AdresseIp
