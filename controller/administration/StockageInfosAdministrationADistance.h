// The remote administration's settings in the settings node
// "PARAMETRESADMINISTRATIONADISTANCE" of a settings store the caller gives:
// name, description, TCP access ("TCPACTIF", "ADRESSEECOUTE", "PORTTCP",
// written only while TCP is active) and the authorised IP blocks (one
// "ADRESSESAUTORISEES" each). Read from the settings file, else from its
// configuration model.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/reseau/AdresseIp.h"

namespace ql {

class TStockageInfosAdministrationADistance : public TClasseNonInstanciable {
 public:
  static constexpr char16_t kNoeud[] = u"PARAMETRESADMINISTRATIONADISTANCE";
  static constexpr char16_t kElementNom[] = u"NOM";
  static constexpr char16_t kElementDescriptif[] = u"DESCRIPTIF";
  static constexpr char16_t kElementTcpActif[] = u"TCPACTIF";
  static constexpr char16_t kElementAdresseEcoute[] = u"ADRESSEECOUTE";
  static constexpr char16_t kElementPortTcp[] = u"PORTTCP";
  static constexpr char16_t kElementAdressesAutorisees[] = u"ADRESSESAUTORISEES";

  // Without the node, returns at once and leaves every output as it is.
  // Otherwise fills them all: absent values read as empty, false or 0; the
  // blocks are those that parse, merged where they overlap or touch and
  // given back as the fewest blocks covering them.
  static void Lire(IPersistanceParametresApplicatif& APersistance, String& ANom, String& ADescription,
                   bool& ATcpActif, String& AAdresseEcoute, uint16_t& APortTcp,
                   std::vector<TypeBlocIp>& ABlocsIpAutorisees);
  // Rebuilds the node, blocks in the given order; does not save the file.
  static void Ecrire(IPersistanceParametresApplicatif& APersistance, const String& ANom, const String& ADescription,
                     bool ATcpActif, const String& AAdresseEcoute, uint16_t APortTcp,
                     const std::vector<TypeBlocIp>& ABlocsIpAutorisees);
};

}  // namespace ql
