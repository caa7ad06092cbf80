// The client identification record: a JSON object describing an
// application, its workstation and its system, built by the application and
// read back by the peers it connects to. The same readers read the
// description a channel keeps of itself ("type", "remoteaddress", "id").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_RefJsonObject.h"

namespace ql {

struct IInformationApplication;  // framework/application/I_InformationApplication.h

QL_RESOURCESTRING(UtilitaireInfoProtection_RS_InfosProtectionIncompletes,
                  u"Les informations de protection sont incomplètes.")

// Options LireInfoApp reads from the record's command line.
inline constexpr uint32_t kOptionInfoAppMiseAJour = 1;  // "/maj"
inline constexpr uint32_t kOptionInfoAppSAV = 2;        // "-SAV"

// Where the machine members come from: the system's answers by default
// (SourcesSysteme); tests replace some to see each step. A source may raise.
struct TSourcesInfoPoste {
  std::function<String()> NomPoste;
  std::function<uint32_t()> IdSession;
  std::function<String()> Utilisateur;
  std::function<String()> Executable;
  std::function<String()> LigneDeCommande;
  std::function<uint32_t()> ProcessId;
  // The node of a new sequential UUID; nothing when none can be made.
  std::function<std::optional<std::array<uint8_t, 6>>()> NoeudUuidSequentiel;
  std::function<String()> AdressesIPLocales;
};

class TUtilitaireInfoProtection {
 public:
  TUtilitaireInfoProtection() = delete;

  // A new record with the application, machine and system members, in this
  // order.
  static IPtr<IRefJsonObject> ConstruireInfoStd(IInformationApplication* AInfoApp);
  // "IDProduit", "Produit", "Module", "Version", "Plateforme", "Pays" (nothing
  // without application information).
  static void EcrireInfoApp(IInformationApplication* AInfoApp, IRefJsonObject* AInfo);
  // The workstation, session, account, program and network members and the
  // two identifiers derived from them. An item whose reading raises is
  // replaced by "Exception_<member>_<class>" holding the message.
  static void EcrireInfoBlacklistage(IRefJsonObject* AInfo);
  static void EcrireInfoBlacklistage(IRefJsonObject* AInfo, const TSourcesInfoPoste& ASources);
  // "InformationsOS".
  static void EcrireInfoOS(IRefJsonObject* AInfo);
  static TSourcesInfoPoste SourcesSysteme();

  // The application information the record describes; a missing or unknown
  // member leaves its default (empty identifier, product 0, KAP_Indefini,
  // empty version, first platform, first country). AOptions gets
  // kOptionInfoAppSAV and kOptionInfoAppMiseAJour as the command line holds
  // "-SAV" and "/maj"; 0 without record.
  static IPtr<IInformationApplication> LireInfoApp(IRefJsonObject* AInfo, uint32_t& AOptions);

  // False without record or member; else the member's text (a number's in
  // decimal).
  static bool TryGetInformationsOS(IRefJsonObject* AInfo, String& AValeur);
  static bool TryGetNomPoste(IRefJsonObject* AInfo, String& AValeur);
  static bool TryGetNomUtilisateurWindows(IRefJsonObject* AInfo, String& AValeur);
  static bool TryGetIdSessionWindows(IRefJsonObject* AInfo, String& AValeur);
  static bool TryGetProcessId(IRefJsonObject* AInfo, String& AValeur);
  static bool TryGetId(IRefJsonObject* AInfo, String& AValeur);
  // True when "IDBlacklistage" is exactly 32 hexadecimal digits (either
  // case), read as 16 bytes in order into the GUID's memory.
  static bool TryGetIDBlackListage(IRefJsonObject* AInfo, TGUID& AId);
  // "Poste / UtilisateurWindows", "Poste / IdSessionWindows" when both are
  // present.
  static bool TryGetNomPosteEtUtilisateurWindows(IRefJsonObject* AInfo, String& AValeur);
  static bool TryGetNomPosteEtIdSessionWindows(IRefJsonObject* AInfo, String& AValeur);
  // The host part of a TCP channel's remote address ("[::1]" with its
  // brackets, or the text before the first ":"; empty without ":"); true
  // with an empty address for another kind of channel; false without record,
  // "type", or, for TCP, "remoteaddress".
  static bool TryGetAdresseIp(IRefJsonObject* AInfo, String& AAdresse);

  // The same, raising Exception (InfosProtectionIncompletes) instead of
  // answering false.
  static String GetNomPosteEtIdSessionWindows(IRefJsonObject* AInfo);
  static String GetAdresseIp(IRefJsonObject* AInfo);
  static String GetId(IRefJsonObject* AInfo);
};

}  // namespace ql
