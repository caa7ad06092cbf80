// The host records two TCP peers exchange with CM_ENVOYER_HOST: a client
// says who it is (TEnvoiHostClient), the server answers with its own
// (TEnvoiHostServeurMinimal). Both travel as an XML document "Root" in UTF-8
// whose attribute "Version" is the format version and whose child elements
// hold the fields.
//
// Only the fields the TCP endpoints use are here; the controller's settings
// layer adds the rest of the host records.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/base/Chaine.h"

namespace ql {

// The current format version of the client's host record.
inline constexpr int32_t VHC_HostClient = 3;
// The current format version of the server's host record.
inline constexpr int32_t VHS_HostServeurMinimal = 3;

class TEnvoiHost {
 public:
  virtual ~TEnvoiHost() = default;

  // The record as an XML document in UTF-8, in format version AVersion.
  std::vector<uint8_t> Serialiser(int32_t AVersion) const;
  // Reads a record; false, leaving the record unchanged, when the bytes are
  // not such a document. FVersionDeserialisation receives the version read.
  bool Deserialiser(const std::vector<uint8_t>& AOctets);

  TypeProduitQuorlane FGenreProduit = PQL_NONASSIGNE;
  TypeGenreApplicationQuorlane FGenreApplication = KAP_Indefini;
  String FVersion;
  // The version as displayed.
  String FStrVersion;
  int32_t FPaysDeDistribution = 0;
  // The operating system's description (DescriptionOS).
  String FVersionWindows;
  // The user the sending process runs as, domain-qualified when the
  // system gives a domain (NomUtilisateur); empty when unknown.
  String FNomUtilisateur;
  int32_t FVersionDeserialisation = 0;
  String FHost;
  String FAdresseServeurDistant;
  int32_t FPortServeurDistant = 0;
  int32_t FTailleBufferReception = 0;
  int32_t FTailleBufferEmission = 0;
  bool FConnexionInterne = false;
  uint32_t FProcessId = 0;
  bool FViaRelais = false;
  int32_t FOptions = 0;
  String FIdPoste;
};

class TEnvoiHostClient : public TEnvoiHost {};

class TEnvoiHostServeurMinimal : public TEnvoiHost {
 public:
  // The server's format version that answers a client of format version
  // AVersionClient: the client's, within the versions the server writes.
  static int32_t GetVersionDepuisClient(int32_t AVersionClient);
};

}  // namespace ql
