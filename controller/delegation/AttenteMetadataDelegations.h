// The delegations that wait for their provider's metadata. A SAML or
// WS-Federation configuration whose metadata download has not ended (the
// first download of a new address, as on a fresh data root) cannot have its
// delegation made yet: its owner (the publication at the putting into
// service, the holder at a hot application) notes it here instead of
// refusing, with a journal line. The object subscribes to the manager of
// downloaded files and, when the configuration's file arrives and its owner
// allows it, makes the delegation through the holder, journalled; one that
// still cannot be made is journalled with the reason and keeps waiting for
// the next download. A configuration deactivated, left without a login mode
// or space, or removed meanwhile is dropped.
//
// Main thread only, as the manager's notices.
#pragma once

#include <functional>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(AttenteMetadataDelegations_RS_DelegationEnAttente_S,
                  u"La délégation %s attend les métadonnées de son fournisseur d'identité : elle sera créée à "
                  u"leur arrivée.")
QL_RESOURCESTRING(AttenteMetadataDelegations_RS_DelegationCreee_S,
                  u"La délégation %s est créée : les métadonnées de son fournisseur d'identité sont arrivées.")
QL_RESOURCESTRING(AttenteMetadataDelegations_RS_DelegationImpossible_SS,
                  u"La délégation %0:s n'a pas pu être créée à l'arrivée des métadonnées de son fournisseur "
                  u"d'identité (%1:s)")

// Whether AParametres is a SAML or WS-Federation configuration with a
// metadata address whose download has not ended yet.
[[nodiscard]] bool MetadataEnAttente(const IPtr<IParametresDelegationAuthentification>& AParametres);
// Whether the active configuration AParametres serves that client kind (a
// login mode for the heavy client, a space for the light one).
[[nodiscard]] bool ParametresServentClient(TypeDelegationClient AClient,
                                           const IPtr<IParametresDelegationAuthentification>& AParametres);

class TAttenteMetadataDelegations;

// The waiting list's subscriber to the manager, until the list cuts it.
class TAbonneAttenteMetadata : public TImplemente<TObjetInterfacable, INotifMiseAJourFichier> {
  QL_CLASSE(TAbonneAttenteMetadata, TObjetInterfacable)

 public:
  explicit TAbonneAttenteMetadata(TAttenteMetadataDelegations* AAttente) : TImplemente(true), FAttente(AAttente) {}

  void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) override;
  // A failed download changes nothing: the delegation waits for the next.
  void SurErreur(const TGUID&, StringView) override {}
  void Couper() { FAttente = nullptr; }

 private:
  TAttenteMetadataDelegations* FAttente;
};

class TAttenteMetadataDelegations {
 public:
  // A journal line of the owner's journal (statuses of
  // I_AdminJournalEvenement.h).
  using TJournaliser = std::function<void(int32_t AStatut, StringView ATexte)>;
  // Whether the owner lets an arrival make its delegation now.
  using TPermission = std::function<bool()>;

  // Nothing ever waits without a manager (AGestionnaire nil). AGestion is
  // the holder, which outlives the object.
  TAttenteMetadataDelegations(IGestionDelegationDAuthentification* AGestion,
                              IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire, TJournaliser AJournaliser,
                              TPermission APermission);
  ~TAttenteMetadataDelegations();
  TAttenteMetadataDelegations(const TAttenteMetadataDelegations&) = delete;
  TAttenteMetadataDelegations& operator=(const TAttenteMetadataDelegations&) = delete;

  // True when AParametres's metadata are awaited: the delegation of that
  // client kind is noted (once) and the wait journalled; then Ecouter.
  [[nodiscard]] bool Attendre(TypeDelegationClient AClient,
                              const IPtr<IParametresDelegationAuthentification>& AParametres);
  // Subscribes again, so that the configurations' own subscribers, which
  // read the metadata, are told first.
  void Ecouter();
  // Makes those whose metadata came meanwhile (while the owner forbade it).
  void CreerArrivees();
  // The manager brought the file of AIdentifiant.
  void SurMetadataRecues(const TGUID& AIdentifiant);
  // Forgets the waits of that client kind.
  void Oublier(TypeDelegationClient AClient);
  // The configurations awaited for that client kind, in order.
  [[nodiscard]] std::vector<TGUID> EnAttente(TypeDelegationClient AClient) const;

 private:
  struct TAttendue {
    TypeDelegationClient Client;
    TGUID IdParametres;
  };
  // Makes the awaited delegation when its metadata are read; false while it
  // keeps waiting.
  bool CreerAttendue(const TAttendue& AAttendue);

  IGestionDelegationDAuthentification* const FGestion;
  const IPtr<IGestionnaireMiseAjourFichiers> FGestionnaire;
  const TJournaliser FJournaliser;
  const TPermission FPermission;
  const IPtr<TAbonneAttenteMetadata> FAbonne;
  std::vector<TAttendue> FAttendues;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
