/*
 * Parses, formats, compares and combines IPv4 and IPv6 addresses, held as byte vectors with the
 * most significant byte first. The vector's length tells the family, 4 or 16 bytes, and an empty
 * vector matches an empty text. A block carries both its prefix length and the range it covers, so
 * it can be searched by prefix or added to a range list. The functions that add and remove ranges
 * expect a list sorted by start, without overlaps, and keep it so. Splitting ranges into blocks
 * goes through 128-bit integers, while the comparisons work byte by byte.
 */
#include "framework/reseau/AdresseIp.h"

#include <algorithm>
#include <array>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

namespace {

// The bits of a byte kept by a prefix that covers k of them (0 to 7).
constexpr std::array<uint8_t, 8> kMasquesOctetPrefixe = {0, 128, 192, 224, 240, 248, 252, 254};

bool EstLongueurAdresseIp(size_t ALongueur) { return ALongueur == 4 || ALongueur == 16; }

// Decimal digits only (no sign, no radix prefix, leading zeros allowed),
// with a value of at most AMaximum.
bool LireDecimalBorne(StringView ATexte, uint32_t AMaximum, uint32_t& AValeur) {
  if (ATexte.empty()) return false;
  uint32_t valeur = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    // valeur is at most AMaximum before this step. With the limits used here, 255 at most, it
    // stays below 2560 and cannot overflow however long the text is.
    valeur = valeur * 10 + (c - u'0');
    if (valeur > AMaximum) return false;
  }
  AValeur = valeur;
  return true;
}

// One IPv4 part: 0 to 255.
bool LirePartieIPv4(StringView APartie, uint8_t& AOctet) {
  uint32_t valeur = 0;
  if (!LireDecimalBorne(APartie, 255, valeur)) return false;
  AOctet = static_cast<uint8_t>(valeur);
  return true;
}

bool LireTexteIPv4(StringView ATexte, TAdresseIp& AAdresse) {
  // Filled aside, so a refused text leaves AAdresse as it was.
  TAdresseIp octets(4);
  size_t debut = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t point = ATexte.find(u'.', debut);
    // A point must follow parts 0 to 2 and none may follow part 3: "1.2.3" fails at i = 2 and
    // "1.2.3.4.5" at i = 3.
    if ((i < 3) != (point != StringView::npos)) return false;  // exactly 4 parts
    const size_t fin = i < 3 ? point : ATexte.size();
    if (!LirePartieIPv4(ATexte.substr(debut, fin - debut), octets[i])) return false;
    debut = fin + 1;
  }
  AAdresse = std::move(octets);
  return true;
}

// Splits one side of an IPv6 text on ":" into groups of 1 to 4 hexadecimal
// digits, appended to AGroupes; an empty side has no group.
bool LireGroupesIPv6(StringView ACote, std::vector<uint16_t>& AGroupes) {
  if (ACote.empty()) return true;
  size_t debut = 0;
  for (;;) {
    const size_t deuxPoints = ACote.find(u':', debut);
    const StringView groupe = ACote.substr(debut, deuxPoints == StringView::npos ? StringView::npos : deuxPoints - debut);
    // An empty group means a misplaced colon: "1::2::3" is cut at its first "::", and the right
    // side "2::3" fails here.
    if (groupe.empty() || groupe.size() > 4 || AGroupes.size() >= 8) return false;
    uint16_t valeur = 0;
    for (char16_t c : groupe) {
      const int chiffre = ValeurChiffreHexa(c);
      if (chiffre < 0) return false;
      // Four bits per digit: "db8" goes through 0xd and 0xdb to 0xdb8. Four digits fill the 16
      // bits exactly.
      valeur = static_cast<uint16_t>(valeur << 4 | chiffre);
    }
    AGroupes.push_back(valeur);
    if (deuxPoints == StringView::npos) return true;
    debut = deuxPoints + 1;
  }
}

bool LireTexteIPv6(StringView ATexte, TAdresseIp& AAdresse) {
  std::vector<uint16_t> gauche;
  std::vector<uint16_t> droite;
  const size_t double_ = ATexte.find(u"::");
  if (double_ == StringView::npos) {
    if (!LireGroupesIPv6(ATexte, gauche) || gauche.size() != 8) return false;
  } else {
    // "::" stands for two zero groups at least.
    if (!LireGroupesIPv6(ATexte.substr(0, double_), gauche) || gauche.size() > 6) return false;
    // With 2 groups on the left, at most 4 may stand on the right. The line above has already
    // limited gauche to 6, so the subtraction cannot wrap.
    if (!LireGroupesIPv6(ATexte.substr(double_ + 2), droite) || droite.size() > 6 - gauche.size()) return false;
  }
  TAdresseIp octets(16, 0);
  for (size_t i = 0; i < gauche.size(); ++i) {
    octets[2 * i] = static_cast<uint8_t>(gauche[i] >> 8);
    octets[2 * i + 1] = static_cast<uint8_t>(gauche[i]);
  }
  // The right side is aligned on the end, and the gap keeps the zeros of the initialisation. For
  // "fe80::1", bytes 0 and 1 hold 0xfe and 0x80, premierDroite is 7 and the 1 lands in byte 15.
  const size_t premierDroite = 8 - droite.size();
  for (size_t i = 0; i < droite.size(); ++i) {
    octets[2 * (premierDroite + i)] = static_cast<uint8_t>(droite[i] >> 8);
    octets[2 * (premierDroite + i) + 1] = static_cast<uint8_t>(droite[i]);
  }
  AAdresse = std::move(octets);
  return true;
}

String TexteIPv6(const TAdresseIp& AAdresse, int32_t AFormat) {
  static constexpr char16_t kChiffres[] = u"0123456789abcdef";
  std::array<String, 8> groupes;
  for (size_t i = 0; i < 8; ++i) {
    String& groupe = groupes[i];
    for (size_t j = 2 * i; j < 2 * i + 2; ++j) {
      groupe += kChiffres[AAdresse[j] >> 4];
      groupe += kChiffres[AAdresse[j] & 15];
    }
    if (AFormat >= kFormatIPv6Court) {
      // The last digit is kept even when it is zero: "0000" gives npos, which min brings down to
      // 3, leaving "0". "00a0" gives 2 and leaves "a0".
      const size_t premier = std::min(groupe.find_first_not_of(u'0'), size_t{3});
      groupe.erase(0, premier);
    }
  }
  // The longest run of "0" groups, the first one on a tie; compressed when
  // it holds two groups or more.
  size_t debutRun = 0;
  size_t longueurRun = 0;
  // The search compares with "0", the shortened group, so it counts on kFormatIPv6Compresse being
  // no lower than kFormatIPv6Court.
  if (AFormat >= kFormatIPv6Compresse) {
    for (size_t i = 0; i < 8;) {
      size_t j = i;
      while (j < 8 && groupes[j] == u"0") ++j;
      // In 2001:db8:0:0:1:0:0:0 the run at group 2 has length 2, then the run at group 5 replaces
      // it with length 3, giving "2001:db8:0:0:1::".
      if (j - i > longueurRun) {
        debutRun = i;
        longueurRun = j - i;
      }
      // Jumps past the run just measured, or one group on when there was none; otherwise i would
      // stay in place.
      i = j == i ? i + 1 : j;
    }
  }
  auto joindre = [&](size_t ADebut, size_t AFin) {
    String texte;
    for (size_t i = ADebut; i < AFin; ++i) {
      if (i > ADebut) texte += u':';
      texte += groupes[i];
    }
    return texte;
  };
  if (longueurRun < 2) return joindre(0, 8);
  // An empty side adds nothing, so eight zero groups give "::".
  return joindre(0, debutRun) + u"::" + joindre(debutRun + longueurRun, 8);
}

// Zero when the block contains the address; otherwise the sign says on
// which side of the block the address lies.
int32_t CompareAdresseAuBloc(const TAdresseIp& AAdresse, const TypeBlocIp& ABloc) {
  const TAdresseIp& debut = ABloc.Plage.Debut;
  // Shorter addresses come before longer ones, as in CompareAdresseIp, so blocks of both families
  // can share one sorted list.
  if (AAdresse.size() != debut.size())
    return static_cast<int32_t>(AAdresse.size()) - static_cast<int32_t>(debut.size());
  // A negative NombreBits counts as 0, and a prefix of 0 contains every address of the same
  // length.
  const size_t octetsEntiers = static_cast<size_t>(std::max(ABloc.NombreBits, 0)) / 8;
  const size_t entiers = std::min(octetsEntiers, debut.size());
  for (size_t i = 0; i < entiers; ++i) {
    if (AAdresse[i] != debut[i]) return int32_t{AAdresse[i]} - int32_t{debut[i]};
  }
  const int32_t reste = ABloc.NombreBits - static_cast<int32_t>(entiers) * 8;
  if (entiers < debut.size() && reste > 0 && reste < 8) {
    const uint8_t masque = kMasquesOctetPrefixe[reste];
    return int32_t{static_cast<uint8_t>(AAdresse[entiers] & masque)} - int32_t{debut[entiers]};
  }
  return 0;
}

// B.Debut <= A.Fin + 1, walking from the most significant byte and
// carrying a difference of exactly one into the next byte as 256, so that
// A.Fin + 1 is never computed (A.Fin may be the highest address).
bool DebutAuPlusApresFin(const TAdresseIp& ADebutB, const TAdresseIp& AFinA) {
  int32_t retenue = 0;
  for (size_t i = 0; i < ADebutB.size(); ++i) {
    const int32_t difference = retenue * 256 + int32_t{ADebutB[i]} - int32_t{AFinA[i]};
    if (difference > 1) return false;
    if (difference < 0) return true;
    retenue = difference;
  }
  return retenue <= 1;
}

// Merges B (B.Debut >= A.Debut) into A when they overlap or touch.
bool FusionnerPlagesIp(TypePlageIp& A, const TypePlageIp& B) {
  // Keeps the two families apart; the byte walk in DebutAuPlusApresFin also needs equal lengths.
  if (A.Fin.size() != B.Debut.size()) return false;
  // B ends within A, so A does not change, but the answer is still true so that the caller erases
  // B.
  if (CompareAdresseIp(A.Fin, B.Fin) >= 0) return true;
  if (!DebutAuPlusApresFin(B.Debut, A.Fin)) return false;
  A.Fin = B.Fin;
  return true;
}

bool EstPlageIpValide(const TypePlageIp& APlage) {
  return EstLongueurAdresseIp(APlage.Debut.size()) && APlage.Debut.size() == APlage.Fin.size() &&
         CompareAdresseIp(APlage.Debut, APlage.Fin) <= 0;
}

void VerifierPlageIp(const TypePlageIp& APlage) {
  if (!EstPlageIpValide(APlage)) throw Exception(ChargerChaineRessource(AdresseIp_RS_PlageVide));
}

// An address as a number of 32 or 128 bits, and back.
unsigned __int128 NombreDepuisAdresseIp(const TAdresseIp& AAdresse) {
  unsigned __int128 nombre = 0;
  for (uint8_t octet : AAdresse) nombre = nombre << 8 | octet;
  return nombre;
}

TAdresseIp AdresseIpDepuisNombre(unsigned __int128 ANombre, size_t ALongueur) {
  TAdresseIp adresse(ALongueur);
  // Filled from the last byte back. ALongueur restores the family, which the number does not
  // carry.
  for (size_t i = ALongueur; i-- > 0;) {
    adresse[i] = static_cast<uint8_t>(ANombre);
    ANombre >>= 8;
  }
  return adresse;
}

void AjouterBlocsDePlage(const TypePlageIp& APlage, std::vector<TypeBlocIp>& ABlocs) {
  // Bounds of different or unknown lengths give no valid range either.
  if (!EstLongueurAdresseIp(APlage.Debut.size()) || APlage.Debut.size() != APlage.Fin.size())
    throw Exception(ChargerChaineRessource(AdresseIp_RS_PlageVide));
  const size_t longueur = APlage.Debut.size();
  const int32_t largeur = static_cast<int32_t>(longueur) * 8;
  unsigned __int128 debut = NombreDepuisAdresseIp(APlage.Debut);
  const unsigned __int128 fin = NombreDepuisAdresseIp(APlage.Fin);
  if (debut > fin) throw Exception(ChargerChaineRessource(AdresseIp_RS_PlageVide));
  for (;;) {
    // The largest block that starts at debut (its host bits are debut's low
    // zero bits) and does not pass fin.
    int32_t bitsHote = 0;
    while (bitsHote < largeur) {
      // When bitsHote is 127 the shift pushes the 2 out and leaves 0; subtracting 1 then wraps to
      // 128 ones, as wanted.
      const unsigned __int128 masque = (static_cast<unsigned __int128>(2) << bitsHote) - 1;  // bitsHote + 1 bits
      if ((debut & masque) != 0 || (debut | masque) > fin) break;
      ++bitsHote;
    }
    // Shifting a 128-bit number by 128 is undefined, so the block of all IPv6 addresses gets its
    // last address separately.
    const unsigned __int128 dernier =
        bitsHote == 128 ? ~static_cast<unsigned __int128>(0) : debut | ((static_cast<unsigned __int128>(1) << bitsHote) - 1);
    ABlocs.push_back({{AdresseIpDepuisNombre(debut, longueur), AdresseIpDepuisNombre(dernier, longueur)},
                      largeur - bitsHote});
    // Tested before adding 1: when fin is the highest IPv6 address, dernier + 1 would wrap to 0
    // and the loop would start over.
    if (dernier == fin) return;
    debut = dernier + 1;
  }
}

struct TBlocsConstants {
  std::vector<TypeBlocIp> Prives;
  std::vector<TypeBlocIp> BouclesLocales;
};

const TBlocsConstants& BlocsIpConstants() {
  // Built once, on first use, even with several threads. The texts must stay in ascending order,
  // IPv4 before IPv6, because the lists go to a binary search.
  static const TBlocsConstants blocs = [] {
    TBlocsConstants b;
    for (const char16_t* texte : {u"10.0.0.0/8", u"172.16.0.0/12", u"192.168.0.0/16", u"fc00::/7"})
      b.Prives.push_back(ChaineEnBlocIp(texte));
    for (const char16_t* texte : {u"127.0.0.0/8", u"::1/128"}) b.BouclesLocales.push_back(ChaineEnBlocIp(texte));
    return b;
  }();
  return blocs;
}

bool AdresseDansBlocsConstants(const std::vector<TypeBlocIp>& ABlocs, const TAdresseIp& AAdresse) {
  // An IPv4 address carried in IPv6 form is reduced first, so ::ffff:a00:1 is tested as 10.0.0.1.
  return AdresseDansBlocsTries(ABlocs, static_cast<int32_t>(ABlocs.size()) - 1, AdresseIpSansCorrespondanceIPv4(AAdresse));
}

}  // namespace

bool TryChaineEnAdresseIp(StringView ATexte, TAdresseIp& AAdresse) {
  // An empty text succeeds with an empty address; a caller that needs a real one must test for it,
  // as TryChaineEnBlocIp does.
  if (ATexte.empty()) {
    AAdresse.clear();
    return true;
  }
  return LireTexteIPv4(ATexte, AAdresse) || LireTexteIPv6(ATexte, AAdresse);
}

TAdresseIp ChaineEnAdresseIp(StringView ATexte) {
  TAdresseIp adresse;
  if (!TryChaineEnAdresseIp(ATexte, adresse)) throw EConvertError(Format(AdresseIp_RS_AdresseInvalide_S, ATexte));
  return adresse;
}

String AdresseIpEnChaine(const TAdresseIp& AAdresse, int32_t AFormatIPv6) {
  switch (AAdresse.size()) {
    case 0: return {};
    case 4:
      return Format(u"%d.%d.%d.%d", int32_t{AAdresse[0]}, int32_t{AAdresse[1]}, int32_t{AAdresse[2]},
                    int32_t{AAdresse[3]});
    case 16: return TexteIPv6(AAdresse, AFormatIPv6);
    default: throw Exception(ChargerChaineRessource(AdresseIp_RS_AdresseIpInvalide));
  }
}

int32_t CompareAdresseIp(const TAdresseIp& A, const TAdresseIp& B) {
  if (&A == &B) return 0;
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  for (size_t i = 0; i < A.size(); ++i) {
    // Callers should rely on the sign alone: the size varies here, while a difference in length
    // gives -1 or 1.
    if (A[i] != B[i]) return int32_t{A[i]} - int32_t{B[i]};
  }
  return 0;
}

TAdresseIp AdresseIpSansCorrespondanceIPv4(const TAdresseIp& AAdresse) {
  static constexpr uint8_t kPrefixeCorrespondance[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (AAdresse.size() == 16 && std::equal(std::begin(kPrefixeCorrespondance), std::end(kPrefixeCorrespondance), AAdresse.begin()))
    return TAdresseIp(AAdresse.begin() + 12, AAdresse.end());
  return AAdresse;
}

bool EstAdresseIpPrivee(const TAdresseIp& AAdresse) {
  return AdresseDansBlocsConstants(BlocsIpConstants().Prives, AAdresse);
}

bool EstAdresseIpBoucleLocale(const TAdresseIp& AAdresse) {
  return AdresseDansBlocsConstants(BlocsIpConstants().BouclesLocales, AAdresse);
}

bool AdresseDansBlocsTries(std::span<const TypeBlocIp> ABlocs, int32_t ADernier, const TAdresseIp& AAdresse) {
  int64_t bas = 0;
  // ADernier is the last index to search. With -1, or with an empty list, haut is below bas and
  // the answer is false. The blocks must be sorted and disjoint, or a match can be missed.
  int64_t haut = std::min<int64_t>(ADernier, static_cast<int64_t>(ABlocs.size()) - 1);
  while (bas <= haut) {
    const int64_t milieu = (bas + haut) / 2;
    const int32_t comparaison = CompareAdresseAuBloc(AAdresse, ABlocs[static_cast<size_t>(milieu)]);
    if (comparaison == 0) return true;
    if (comparaison < 0)
      haut = milieu - 1;
    else
      bas = milieu + 1;
  }
  return false;
}

bool IncrementerAdresseIp(const TAdresseIp& AAdresse, TAdresseIp& AResultat) {
  AResultat = AAdresse;
  for (size_t i = AResultat.size(); i-- > 0;) {
    if (++AResultat[i] != 0) return true;
  }
  return false;
}

bool DecrementerAdresseIp(const TAdresseIp& AAdresse, TAdresseIp& AResultat) {
  AResultat = AAdresse;
  for (size_t i = AResultat.size(); i-- > 0;) {
    if (AResultat[i]-- != 0) return true;
  }
  return false;
}

TypeBlocIp BlocIpDepuisAdresse(const TAdresseIp& AAdresse, int32_t ANombreBits) {
  const int32_t maximum = static_cast<int32_t>(AAdresse.size()) * 8;
  if (ANombreBits < 0 || ANombreBits > maximum)
    throw Exception(Format(AdresseIp_RS_SuffixeHorsBornes_DD, ANombreBits, maximum));
  TypeBlocIp bloc{{AAdresse, AAdresse}, ANombreBits};
  for (size_t i = 0; i < AAdresse.size(); ++i) {
    const int32_t k = ANombreBits - 8 * static_cast<int32_t>(i);
    if (k >= 8) continue;
    if (k < 1) {
      bloc.Plage.Debut[i] = 0;
      bloc.Plage.Fin[i] = 255;
    } else {
      bloc.Plage.Debut[i] = AAdresse[i] & kMasquesOctetPrefixe[k];
      bloc.Plage.Fin[i] = AAdresse[i] | static_cast<uint8_t>(~kMasquesOctetPrefixe[k]);
    }
  }
  return bloc;
}

bool TryChaineEnBlocIp(StringView ATexte, TypeBlocIp& ABloc) {
  const size_t barre = ATexte.find(u'/');
  if (barre == StringView::npos) return false;
  TAdresseIp adresse;
  // Without the test for an empty address, "/0" would pass as a block.
  if (!TryChaineEnAdresseIp(ATexte.substr(0, barre), adresse) || adresse.empty()) return false;
  uint32_t nombreBits = 0;
  if (!LireDecimalBorne(ATexte.substr(barre + 1), static_cast<uint32_t>(adresse.size()) * 8, nombreBits)) return false;
  ABloc = BlocIpDepuisAdresse(adresse, static_cast<int32_t>(nombreBits));
  return true;
}

TypeBlocIp ChaineEnBlocIp(StringView ATexte) {
  TypeBlocIp bloc;
  if (!TryChaineEnBlocIp(ATexte, bloc)) throw EConvertError(Format(AdresseIp_RS_BlocInvalide_S, ATexte));
  return bloc;
}

String BlocIpEnChaine(const TypeBlocIp& ABloc, int32_t AFormatIPv6) {
  return AdresseIpEnChaine(ABloc.Plage.Debut, AFormatIPv6) + u"/" + Format(u"%d", ABloc.NombreBits);
}

void AjouterPlageIp(std::vector<TypePlageIp>& APlages, const TypePlageIp& APlage) {
  VerifierPlageIp(APlage);
  // The list is kept sorted by start: a binary search, so a long list read
  // from a settings file or a request is built in n log n comparisons.
  auto it = std::partition_point(APlages.begin(), APlages.end(), [&](const TypePlageIp& APlageListe) {
    return CompareAdresseIp(APlageListe.Debut, APlage.Debut) < 0;
  });
  // begin() read after the insertion, which may move the elements.
  const auto insere = APlages.insert(it, APlage);
  size_t position = static_cast<size_t>(insere - APlages.begin());
  // The new range may join its left neighbour, and the result may then reach several on the right.
  // Adding .11 to .19 between .0 to .10 and .20 to .30 first gives .0 to .19, then the loop below
  // leaves .0 to .30 alone.
  if (position > 0 && FusionnerPlagesIp(APlages[position - 1], APlages[position])) {
    APlages.erase(APlages.begin() + static_cast<std::ptrdiff_t>(position));
    --position;
  }
  while (position + 1 < APlages.size() && FusionnerPlagesIp(APlages[position], APlages[position + 1]))
    APlages.erase(APlages.begin() + static_cast<std::ptrdiff_t>(position + 1));
}

void SupprimerPlageIp(std::vector<TypePlageIp>& APlages, const TypePlageIp& APlage) {
  // An invalid range removes nothing, whereas AjouterPlageIp raises for one.
  if (!EstPlageIpValide(APlage)) return;
  // A copy: the range may be one of the list's own, which the list changes.
  const TypePlageIp retrait = APlage;
  const TAdresseIp& debutR = retrait.Debut;
  const TAdresseIp& finR = retrait.Fin;
  size_t position = 0;
  while (position < APlages.size() && CompareAdresseIp(finR, APlages[position].Debut) >= 0) {
    TypePlageIp& c = APlages[position];
    if (CompareAdresseIp(debutR, c.Fin) > 0) {
      ++position;
      continue;
    }
    const bool couvreDebut = CompareAdresseIp(debutR, c.Debut) <= 0;
    const bool couvreFin = CompareAdresseIp(finR, c.Fin) >= 0;
    if (couvreDebut && couvreFin) {
      // position stays put, since erasing brings the next range to this index.
      APlages.erase(APlages.begin() + static_cast<std::ptrdiff_t>(position));
    } else if (couvreDebut) {
      // finR is below c.Fin here, so adding one cannot wrap. The ranges that follow start beyond
      // finR, so the work is done.
      IncrementerAdresseIp(finR, c.Debut);
      return;
    } else if (!couvreFin) {
      // The removal lies strictly inside c: taking .5 to .7 out of .0 to .10 leaves .0 to .4 and
      // .8 to .10. Both halves are set before the insertion, which may move the elements and
      // invalidate c.
      TypePlageIp seconde;
      IncrementerAdresseIp(finR, seconde.Debut);
      seconde.Fin = c.Fin;
      DecrementerAdresseIp(debutR, c.Fin);
      APlages.insert(APlages.begin() + static_cast<std::ptrdiff_t>(position + 1), std::move(seconde));
      position += 2;
    } else {
      // debutR is above c.Debut, so subtracting one cannot wrap. The next range may still be
      // covered, so the loop goes on.
      DecrementerAdresseIp(debutR, c.Fin);
      ++position;
    }
  }
}

std::vector<TypeBlocIp> PlagesIpEnBlocs(std::span<const TypePlageIp> APlages) {
  std::vector<TypeBlocIp> blocs;
  for (const TypePlageIp& plage : APlages) AjouterBlocsDePlage(plage, blocs);
  return blocs;
}

std::vector<TypePlageIp> BlocsIpEnPlages(std::span<const TypeBlocIp> ABlocs) {
  std::vector<TypePlageIp> plages;
  for (const TypeBlocIp& bloc : ABlocs) AjouterPlageIp(plages, bloc.Plage);
  return plages;
}

std::vector<TypeBlocIp> CopierBlocsIp(std::span<const TypeBlocIp> ABlocs) {
  return std::vector<TypeBlocIp>(ABlocs.begin(), ABlocs.end());
}

}  // namespace ql
