// The host records two TCP peers exchange with CM_ENVOYER_HOST when a
// channel opens: a client says who it is (TEnvoiHostClient), the server
// answers with a minimal description of itself (TEnvoiHostServeurMinimal).
// Both travel as an XML document in UTF-8, a root "Root" whose child
// elements hold the fields, written and read through TXMLUtils; older forms,
// which the form enumerations still name, are neither written nor read
// (empty bytes).
//
// The bytes come from a peer: a text longer than 102,400 bytes or holding
// more than 256 "<" is refused before it is parsed, and so is a document
// type declaration (the DOM never expands an entity). An enumeration name
// that is no value of its type leaves the field at kValeurHorsEnumerationHost:
// whoever uses such a field as a table position checks it first with
// EstValeurEnumerationHost.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Chaine.h"
#include "framework/base/SetOfOctet.h"
#include "framework/base/TypeInfo.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

// The forms of the client's record; only VHC_HostClient (XML) is written.
QL_ENUMERATION(TypeVersionHostClient, VHC_HostClientOldSV, VHC_HostClientAvant2012, VHC_HostClientAvant2013,
               VHC_HostClient)
// The forms of the server's record; VHS_HostServeur4 and VHS_HostServeurDer
// are written (XML), the others give empty bytes.
QL_ENUMERATION(TypeVersionHostServeur, VHS_HostServeurOldSV1, VHS_HostServeur1, VHS_HostServeurOldSV,
               VHS_HostServeur2, VHS_HostServeur3, VHS_HostServeur4, VHS_HostServeurDer)
// Launch options of a client: an update run ("MAJ"), an after-sales access
// by token ("SAV", the switch "SAV"), a connection being restored ("RCNX").
QL_ENUMERATION(TypeOptionLancement, OL_MiseAJour, OL_AccesParTokenSAV, OL_RetablissementConnexion)
// Bit n for option n: OL_AccesParTokenSAV is the value 2.
using TypeOptionsLancement = TSetOfOctet<TypeOptionLancement>;
// The command-line switch of an after-sales run (OL_AccesParTokenSAV).
inline constexpr char16_t kParametreSAV[] = u"SAV";

// What an enumeration field of a host record holds when the peer named no
// value of its type: outside every enumeration of the records.
template <class E>
inline constexpr E kValeurHorsEnumerationHost = static_cast<E>(0xFF);

// Whether AValeur is a value of its enumeration (a field read from a peer
// may hold kValeurHorsEnumerationHost).
template <class E>
bool EstValeurEnumerationHost(E AValeur) {
  return static_cast<int64_t>(AValeur) <= TypeInfo<E>()->MaxValue;
}

// The text of an option in the "Options" element: "MAJ", "SAV", "RCNX";
// empty outside the enumeration.
String TexteOptionLancement(TypeOptionLancement AOption);
// ";" then each option present, in order, followed by ";" (";MAJ;RCNX;").
String TexteOptionsLancement(TypeOptionsLancement AOptions);
// The options named between the ";" of ATexte; other texts are ignored.
TypeOptionsLancement OptionsLancementDepuisTexte(StringView ATexte);

// What both peers say of themselves.
class TEnvoiHost {
 public:
  virtual ~TEnvoiHost() = default;

  // Appends the common elements under ANoeud: "GenreProduit",
  // "GenreApplication", "GenreProcess", one "NumeroVersion" per number,
  // "StrVersion", "PaysDistribution", "VersionWindows".
  virtual void EcrireDansNoeud(const TNoeudDOM& ANoeud) const;
  // Reads them back from ANoeud's children: false when "GenreProduit" is
  // missing, when both "GenreApplication" and "GenreProcess" are, or when a
  // version number is not a decimal unsigned 32-bit number (the others are
  // read all the same).
  [[nodiscard]] virtual bool LireDepuisNoeud(const TNoeudDOM& ANoeud);

  TypeProduitQuorlane FGenreProduit = PQL_NONASSIGNE;
  // The application's name; not exchanged.
  String FNomApplication;
  TypeGenreApplicationQuorlane FGenreApplication = KAP_Monoposte;
  TypeVersion FVersion;
  // The version as displayed.
  String FStrVersion;
  TypePaysDistribution FPaysDeDistribution = FRANCE;
  // The operating system's description (DescriptionOS).
  String FVersionWindows;
};

// What a client sends.
class TEnvoiHostClient : public TEnvoiHost {
 public:
  // The document for VHC_HostClient; empty bytes for any other form.
  std::vector<uint8_t> Serialiser(TypeVersionHostClient AVersion) const;
  // Reads a document: false, the record unchanged, for bytes of 2 or fewer,
  // not beginning with "<?", or beyond the bounds above. Otherwise
  // FVersionDeserialisation becomes VHC_HostClient and the fields are read
  // from the document; false when it does not load, or when an element the
  // record needs is missing ("Host" too) or a version number is bad.
  [[nodiscard]] bool Deserialiser(const std::vector<uint8_t>& AOctets);

  // The common elements, then "Host", "IdPoste", "Options", "IdSession",
  // "TailleBufferReception", "TailleBufferEmission", "AdresseDistant",
  // "PortDistant", "ConnexionInterne", "ProcessId", and last
  // "NomUtilisateur" (a peer that does not know it skips it).
  void EcrireDansNoeud(const TNoeudDOM& ANoeud) const override;
  // Missing elements read as: "IdSession" a new identifier, the buffer sizes
  // 65536, "ConnexionInterne" true, the others empty or 0.
  [[nodiscard]] bool LireDepuisNoeud(const TNoeudDOM& ANoeud) override;

  // The form last read.
  TypeVersionHostClient FVersionDeserialisation = VHC_HostClientOldSV;
  String FIdSession;
  int32_t FTailleBufferReception = 0;
  int32_t FTailleBufferEmission = 0;
  // The client machine's name.
  String FHost;
  String FIdPoste;
  TypeOptionsLancement FOptions;
  // The server's address and port the client used.
  String FAdresseServeurDistant;
  uint16_t FPortServeurDistant = 0;
  // The client came through a relay: set by the server, not exchanged.
  bool FViaRelais = false;
  bool FConnexionInterne = false;
  uint32_t FProcessId = 0;
  // The user the client runs as, domain-qualified when the system gives a
  // domain (NomUtilisateur); empty when unknown.
  String FNomUtilisateur;
};

// What a server answers: its product, kind, version and country.
class TEnvoiHostServeurMinimal {
 public:
  // The document for VHS_HostServeur4 and VHS_HostServeurDer; empty bytes
  // for any other form.
  std::vector<uint8_t> Serialiser(TypeVersionHostServeur AVersion) const;
  // As TEnvoiHostClient::Deserialiser, FVersionDeserialisation becoming
  // VHS_HostServeurDer.
  [[nodiscard]] bool Deserialiser(const std::vector<uint8_t>& AOctets);

  // "GenreProduit", "GenreApplication", one "NumeroVersion" per number,
  // "PaysDistribution".
  void EcrireDansNoeud(const TNoeudDOM& ANoeud) const;
  // Reads "GenreProduit" (required) and the version; the kind and the
  // country are not read back.
  [[nodiscard]] bool LireDepuisNoeud(const TNoeudDOM& ANoeud);

  // The server's form that answers a client's: OldSV gives OldSV, before
  // 2012 and before 2013 give VHS_HostServeur2, VHC_HostClient gives
  // VHS_HostServeurDer.
  static TypeVersionHostServeur GetVersionDepuisClient(TypeVersionHostClient AVersionClient);

  TypeProduitQuorlane FGenreProduit = PQL_NONASSIGNE;
  TypeGenreApplicationQuorlane FGenreApplication = KAP_Monoposte;
  TypeVersion FVersion;
  TypePaysDistribution FPaysDeDistribution = FRANCE;
  // The form last read.
  TypeVersionHostServeur FVersionDeserialisation = VHS_HostServeurOldSV1;
};

}  // namespace ql
