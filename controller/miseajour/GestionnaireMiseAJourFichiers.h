// The controller's manager of files kept up to date from download
// addresses. Each file, registered under a GUID, has a saved copy (where
// downloads go), maybe a copy shipped with the product, and a pool of
// addresses used in turn. The newer of the two copies is in use; a download
// whose content differs from it replaces the saved copy (written beside it,
// then renamed over it, so that a crash leaves the old or the new copy) and
// makes that one the copy in use. The shipped copy is never written.
//
// Downloads run on the worker of TServiceQuorlaneMiseAJourFichiers, whose
// results come back at idle time; every file is fetched again once a day
// (TTacheMiseAJourFichiers). A file may be kept encrypted at rest
// (AES-256-CBC, PKCS#7, one built-in key and IV: the library options
// certificatsressources.CleFichiersMisAJour and VecteurFichiersMisAJour,
// empty for the shipped values). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/miseajour/ServiceQuorlaneMiseAJourFichiers.h"
#include "controller/parametres/TachePlanifiee.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/JetonVie.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(GestionnaireMiseAJourFichiers_RS_NomFichierAbsent,
                  u"Il faut fournir un nom de fichier à maintenir à jour")
QL_RESOURCESTRING(GestionnaireMiseAJourFichiers_RS_EmplacementAbsent,
                  u"Il faut fournir un emplacement où enregistrer le fichier %s")
QL_RESOURCESTRING(GestionnaireMiseAJourFichiers_RS_FichierNonChiffre, u"Ce fichier n'est pas chiffré !")
QL_RESOURCESTRING(GestionnaireMiseAJourFichiers_RS_ErreurTelechargement, u"Erreur de téléchargement url : %s (%s)")
QL_RESOURCESTRING(GestionnaireMiseAJourFichiers_RS_TropDUrls,
                  u"Trop d'adresses de téléchargement pour le fichier %s (%d au plus)")
QL_RESOURCESTRING(GestionnaireMiseAJourFichiers_RS_FichierTropVolumineux, u"Le fichier %s est trop volumineux")

// The at-rest key (32 bytes) and initialisation vector (16 bytes), decoded
// from the options or the shipped values; raises "Erreur de
// déssoffuscation." for a value that does not decode to that size.
std::vector<uint8_t> CleFichiersMisAJour();
std::vector<uint8_t> VecteurFichiersMisAJour();

// One registered file.
class TInformationsFichierAMettreAJour {
 public:
  String FCheminEnregistrement;
  String FCheminOrigine;
  String FCheminAUtiliser;
  std::vector<String> FPoolUrlTelechargement;
  int32_t FPositionRotation = 0;
  bool FAChiffrer = false;
  bool FTracerEchec = false;

  // The address at the rotation position, the position moving to the next
  // one; empty for an empty pool.
  String UrlSuivante();
};

class TGestionnaireMiseAJourFichiers;

// Asks every registered file again, once a day, the first time 1 to 180
// minutes after its creation.
class TTacheMiseAJourFichiers : public TTachePlanifiee {
  QL_CLASSE(TTacheMiseAJourFichiers, TTachePlanifiee)

 public:
  TTacheMiseAJourFichiers(TGestionnaireMiseAJourFichiers* AGestionnaire, uint32_t ADelaiMinutes,
                          std::function<TDateTime()> AHorloge = {});
  void ExecuterTache() override;
  // The manager goes: later runs do nothing.
  void Detacher() { FGestionnaire = nullptr; }

 private:
  TGestionnaireMiseAJourFichiers* FGestionnaire;
};

// What a test may change.
struct TypeReglagesMiseAJourFichiers {
  TypeLimitesTelechargement Limites;
  // An index drawn uniformly in [0, n): the rotation's start and the daily
  // task's delay; the system's generator when empty.
  std::function<uint32_t(uint32_t)> Tirage;
  // The clock of the daily task (the system's when empty).
  std::function<TDateTime()> Horloge;
};

// The settings of a manager whose every file is a metadata document at an
// address an administrator gave: addresses checked and connected to as
// checked, documents of 1 MiB at most, fetched within a minute.
TypeReglagesMiseAJourFichiers ReglagesMiseAJourMetadata();

class TGestionnaireMiseAJourFichiers : public TImplemente<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
  QL_CLASSE(TGestionnaireMiseAJourFichiers, TObjetInterfacable)

 public:
  // Registers its download service among the idle-time application
  // services, activated, so that its worker runs from now on.
  TGestionnaireMiseAJourFichiers(IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAdminJournalEvenement> AJournal,
                                 TypeReglagesMiseAJourFichiers AReglages = {});
  // Removes the service (its worker stops, a transfer under way is
  // interrupted) and forgets every file.
  ~TGestionnaireMiseAJourFichiers() override;

  void AjouterFichier(const TGUID& AIdentifiant, StringView ANomFichier, StringView ACheminEnregistrement,
                      StringView ACheminOrigine, const std::vector<String>& APoolUrlTelechargement, bool AChiffrer,
                      bool ATracerEchec) override;
  [[nodiscard]] bool SupprimerFichier(const TGUID& AIdentifiant) override;
  void AjouterUrlTelechargement(const TGUID& AIdentifiant, StringView AUrlTelechargement) override;
  void ModifierPoolUrlTelechargement(const TGUID& AIdentifiant,
                                     const std::vector<String>& APoolUrlTelechargement) override;
  String GetCheminAUtiliser(const TGUID& AIdentifiant) override;
  std::vector<uint8_t> GetContenuDechiffre(const TGUID& AIdentifiant) override;
  void ForcerTelechargement(const TGUID& AIdentifiant) override;
  void Abonner(IPtr<INotifMiseAJourFichier> AAbonne) override;
  void Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) override;

  // The daily run: a download from the next address of every file.
  void RedemanderTousLesFichiers();

  const IPtr<TServiceQuorlaneMiseAJourFichiers>& Service() const { return FService; }
  const IPtr<TTacheMiseAJourFichiers>& Tache() const { return FTache; }

 private:
  // Raises for a pool past the bounds or an address that is not http or
  // https.
  static void VerifierPool(StringView ANomFichier, const std::vector<String>& APool);
  void DemanderTelechargement(const TGUID& AIdentifiant, TInformationsFichierAMettreAJour& AInfos);
  void TraiterResultats(std::vector<TypeResultatTelechargement>& AResultats);
  void TraiterResultat(TypeResultatTelechargement& AResultat);
  uint32_t Tirer(uint32_t ANombre) const;

  const IPtr<IAdminJournalEvenement> FJournal;
  const TypeReglagesMiseAJourFichiers FReglages;
  IPtr<IChiffreur> FChiffreur;
  IPtr<TServiceQuorlaneMiseAJourFichiers> FService;
  IPtr<TTacheMiseAJourFichiers> FTache;
  std::map<TGUID, std::unique_ptr<TInformationsFichierAMettreAJour>> FFichiers;
  std::vector<IPtr<INotifMiseAJourFichier>> FAbonnes;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
  // The results callback is bound to it.
  TJetonVie FJeton;
};

}  // namespace ql
