// The product-wide application information: the distribution country read
// from a ".distrib" file beside the executable, and the comparison of two
// application informations.
#pragma once

#include <cstdint>

#include "framework/application/InformationApplication.h"

namespace ql {

// The distribution file of the running program: the executable's path with
// the extension ".distrib".
String CheminFichierDistribution();

// The country named by the distribution file AFichier: its whole content,
// trimmed and in upper case, must read "PAYSDISTRIBUTION=" followed by the
// value name of a country (FRANCE ... USA). Otherwise (absent, unreadable,
// anything else) nothing, and the caller uses its default.
[[nodiscard]] bool LirePaysDistributionFichier(StringView AFichier, TypePaysDistribution& APays);

class TInformationApplicationCommuneQuorlane : public TInformationApplication {
  QL_CLASSE(TInformationApplicationCommuneQuorlane, TInformationApplication)

 public:
  // The product's code as its identifier, the running program's platform, no
  // environment source; AOctet1 and AOctet2 in the places of the edition and
  // of the country.
  TInformationApplicationCommuneQuorlane(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre,
                                         TypeVersion AVersion, uint8_t AOctet1, uint8_t AOctet2);

  // The running program's version and platform; the country read from the
  // distribution file when ALireFichierDistribution, else APaysDefaut (also
  // when the file says nothing, the information then marking that the
  // default was used). ADernierOctet is the flag byte; the environment is
  // read from ASource.
  static IPtr<IInformationApplication> CreateAvecDistribution(TypeProduitQuorlane AProduit,
                                                              TypeGenreApplicationQuorlane AGenre,
                                                              bool ALireFichierDistribution,
                                                              TypePaysDistribution APaysDefaut,
                                                              uint8_t ADernierOctet = 0,
                                                              TypeSourceEnvironnement ASource = seAucune);
  // The same with the distribution file given (what the above uses).
  static IPtr<IInformationApplication> CreateAvecFichierDistribution(TypeProduitQuorlane AProduit,
                                                                     TypeGenreApplicationQuorlane AGenre,
                                                                     StringView AFichierDistribution,
                                                                     TypePaysDistribution APaysDefaut,
                                                                     uint8_t ADernierOctet = 0,
                                                                     TypeSourceEnvironnement ASource = seAucune);

  // What the two creators above build: the running program's version, the
  // country given and whether it is the default.
  TInformationApplicationCommuneQuorlane(TypeProduitQuorlane AProduit, TypeGenreApplicationQuorlane AGenre,
                                         TypeVersion AVersion, TypePaysDistribution APays, bool APaysParDefaut,
                                         uint8_t ADernierOctet, TypeSourceEnvironnement ASource);
};

// The country of the running program's distribution file, else APaysDefaut.
TypePaysDistribution LirePaysDistribution(TypePaysDistribution APaysDefaut);

// The console's application information: the product PQL_KX, kind
// KAP_AdminControleur, country from the distribution file, else FRANCE.
IPtr<IInformationApplication> InformationApplicationConsole();
// The controller's: the product PQL_KX, kind KAP_Controleur, country from the
// distribution file, else FRANCE, environment from "QL_ENVIRONNEMENT".
IPtr<IInformationApplication> InformationApplicationControleur();

// Same product code text, product, kind, distribution country, and the same version cut
// (or padded with zeros) to ANombreParties numbers.
bool EstMemeApplication(IInformationApplication& AInfo1, IInformationApplication& AInfo2, int32_t ANombreParties);

}  // namespace ql
