// TSWParametresSecurite: the service class of the SOAP port
// ParametresSecurite (I_SWParametresSecurite.h). One object per call; it
// keeps no state between calls. Each operation is one (or, for a single
// block, a read then a write) of the TCP server's blacklisting
// (IBlackListageServeurTCP), which keeps, saves and applies the settings:
// the port converts the values and adds no rule of its own.
//
// Block texts are parsed with the framework's IP-block helpers: the first
// malformed one refuses the whole call ("\"%s\" n'est pas un bloc d'adresses
// IP valide.") before anything is handed back. A kind's blocks are merged as
// address ranges (overlapping or touching ones join), then written back as
// the fewest blocks that cover them. Lists that the stored settings could
// not hold (more ranges or blocks than their bounds) are refused whole with
// "Les listes d'adresses IP des paramètres de sécurité sont trop longues.",
// nothing stored.
//
// Releasing the suspended addresses is journalled ("HIST", "Déblocage des IP
// suspendues"); a failure of the release or of the journal answers "Echec
// lors du déblocage des IP suspendues (%s)", nothing journalled.
//
// Main thread, as the blacklisting.
#pragma once

#include "comm/blacklistage/I_BlackListageServeurTCP.h"
#include "controller/soap/I_SWParametresSecurite.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "security/Type_ParametreSecuriteClientServeur.h"

namespace ql {

// The kind's list, by ordinal; an ordinal outside the lists raises
// "Genre de paramètre de sécurité inconnu.".
[[nodiscard]] TypeParametreSecuriteClientServeur GenreSecuriteEnParametre(TypeGenreSecuriteClientServeur AGenre);
[[nodiscard]] TypeGenreSecuriteClientServeur ParametreEnGenreSecurite(TypeParametreSecuriteClientServeur AParametre);

// The components of the port's class, both required.
struct TComposantsSWParametresSecurite {
  IPtr<IBlackListageServeurTCP> BlackListageServeurTCP;
  IPtr<IAdminJournalEvenement> AdminJournalEvenement;
};

class TSWParametresSecurite final
    : public TImplemente<TSWInvokableClassAvec<TSWParametresSecurite, TComposantsSWParametresSecurite>,
                         ISWParametresSecurite> {
  QL_CLASSE(TSWParametresSecurite, TSWInvokableClass)

 public:
  // Reads the two components; a missing one raises "Extension non recensée
  // %s" and leaves the server's record as it was. Main thread, while no
  // call runs.
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWParametresSecurite
  bool GetModePasDeBlackListage() override;
  bool GetModeBlackListageMachine() override;
  TIPPosteConnecteDynArray GetListePostesConnectes() override;
  TDoubleDynTableau GetDatesSaturation() override;
  int32_t GetNiveauSecurite() override;
  TParametresSecurite* GetParametres() override;
  void SetModePasDeBlackListage(bool AValeur) override;
  void SetModeBlackListageMachine(bool AValeur) override;
  void SetNiveauSecurite(int32_t ANiveauSecurite) override;
  void SetOptionsSecurite(bool AFiltrageDesApplications, bool AGererParInterdiction) override;
  void SetInterdictionApplication(uint32_t AInterdictionApplication) override;
  void AjouterBlocIpBlackListage(const String& ABlocIp, TypeGenreSecuriteClientServeur AGenre) override;
  void SupprimerBlocIpBlackListage(const String& ABlocIp, TypeGenreSecuriteClientServeur AGenre) override;
  void SetBlocsIpBlackListage(const TBlocsIpBlackListage& ABlocsIpBlackListage) override;
  void EffacerBlackList() override;

 private:
  IBlackListageServeurTCP& BlackListage() const;
  // The blacklisting's nine lists.
  TypeBlocsIpBlacklistage LireBlocs() const;
  // AGenre's ranges with the block ABlocIp merged in (AAjouter) or cut out,
  // written back; the other kinds keep their blocks.
  void ModifierBlocs(const String& ABlocIp, TypeGenreSecuriteClientServeur AGenre, bool AAjouter);
};

}  // namespace ql
