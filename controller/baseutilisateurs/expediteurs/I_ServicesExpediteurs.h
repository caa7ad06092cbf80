// The remote contracts of the sender accounts and the sender information,
// implemented by the user-base services. No operation creates an account:
// the services make one when a user first sends under an address.
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// Works on accounts that already exist, found by their number. It can change the name and nothing
// else; the asynchronous contract below takes a whole account instead.
struct IServiceCompteExpediteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{ED236956-A8F2-4A60-85CE-534200FD3551}");

  // Only the name travels, so a caller with an outdated copy of the account cannot overwrite its
  // other fields through this call.
  virtual void ModifierNom(uint32_t ANumeroCompteExpediteur, const String& ANomExpediteur) = 0;
  virtual void Supprimer(uint32_t ANumeroCompteExpediteur) = 0;
};
// Names and parameters repeat the interface and must change with it. The rights table after it
// asks for IDroitBEE on both operations, as do the tables of the other three contracts here.
QL_SERVICE_INVOCABLE(IServiceCompteExpediteur, (ModifierNom, "ANumeroCompteExpediteur, ANomExpediteur"),
                     (Supprimer, "ANumeroCompteExpediteur"))
QL_DROITS_SERVICE_INVOCABLE(IServiceCompteExpediteur,
                            (ModifierNom, DroitDeSession<IDroitBEE>()),
                            (Supprimer, DroitDeSession<IDroitBEE>()))

struct IServiceCompteExpediteurAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F62FD36B-9CF9-4C02-9F6D-6DA585997722}");

  // Takes the whole TypeCompteExpediteur where ModifierNom takes the name, so a caller does best
  // to start from the current account rather than fill in one field. The const reference and the
  // void return bring nothing back.
  virtual void ModifierAsync(uint32_t ANumeroCompteExpediteur, const TypeCompteExpediteur& ACompteExpediteur) = 0;
};
QL_SERVICE_INVOCABLE(IServiceCompteExpediteurAsync, (ModifierAsync, "ANumeroCompteExpediteur, ACompteExpediteur"))
QL_DROITS_SERVICE_INVOCABLE(IServiceCompteExpediteurAsync,
                            (ModifierAsync, DroitDeSession<IDroitBEE>()))

struct IServiceInformationsExpediteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4DB92CBF-F02D-4AE7-8073-A905C9E84300}");

  // AInformationsExpediteur comes back as created; ANumeroCree: its number.
  virtual void Creer(TypeInformationsExpediteur& AInformationsExpediteur, uint32_t& ANumeroCree) = 0;
  // AInformationsExpediteur comes back as written.
  virtual void Modifier(uint32_t ANumeroInformationsExpediteur,
                        TypeInformationsExpediteur& AInformationsExpediteur) = 0;
  virtual void Supprimer(uint32_t ANumeroInformationsExpediteur) = 0;
  // The numbers are only viewed through the span, so the caller's array must stay alive during the
  // call. Unlike Supprimer, this returns an IResultat, which [[nodiscard]] asks the caller not to
  // ignore.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauInformationsExpediteur,
                                                         TypeOptionOperationTableau AOption) = 0;
};
// Only ANumeroCree has the prefix out, as it carries nothing in. AInformationsExpediteur goes in
// and comes back changed, so it is listed without the prefix although it is a non-const reference.
QL_SERVICE_INVOCABLE(IServiceInformationsExpediteur, (Creer, "AInformationsExpediteur, out ANumeroCree"),
                     (Modifier, "ANumeroInformationsExpediteur, AInformationsExpediteur"),
                     (Supprimer, "ANumeroInformationsExpediteur"),
                     (SupprimerTableau, "ATableauInformationsExpediteur, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceInformationsExpediteur,
                            (Creer, DroitDeSession<IDroitBEE>()),
                            (Modifier, DroitDeSession<IDroitBEE>()),
                            (Supprimer, DroitDeSession<IDroitBEE>()),
                            (SupprimerTableau, DroitDeSession<IDroitBEE>()))

struct IServiceInformationsExpediteurAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{52556C32-0351-4B32-80F4-13DFBA176F52}");

  // A sender information for a user of the user base, under the address
  // (its account made when none has it).
  virtual void AjouterAsync(uint32_t ANumeroUtilisateur, const TypeLoginOffusque& AAdresseExpediteur,
                            const TypeMotDePasseOffusque& ACleRecuperation, bool AEstPartagee,
                            uint32_t ANumeroServeurDonnees) = 0;
  // The same for the data server's user AIdentifiant, named ANomUtilisateur.
  virtual void AjouterPourUtilisateurDonneesAsync(const TGUID& AIdentifiant, const TypeLoginOffusque& ANomUtilisateur,
                                                  const TypeLoginOffusque& AAdresseExpediteur,
                                                  const TypeMotDePasseOffusque& ACleRecuperation, bool AEstPartagee,
                                                  uint32_t ANumeroServeurDonnees) = 0;
  // The counterpart of Creer without its outputs: the record is const and there is no ANumeroCree,
  // so neither the record as created nor its number comes back. A caller that needs the number
  // uses Creer.
  virtual void CreerAsync(const TypeInformationsExpediteur& AInformationsExpediteur) = 0;
  // Unlike Modifier, this does not return the record as written, so the caller's copy may differ
  // from what was stored until it is read again.
  virtual void ModifierAsync(uint32_t ANumeroInformationsExpediteur,
                             const TypeInformationsExpediteur& AInformationsExpediteur) = 0;
  virtual void SupprimerAsync(uint32_t ANumeroInformationsExpediteur) = 0;
  // The span only points at the caller's numbers, so an implementation that does the work after
  // returning has to copy them first. There is no IResultat here, so a caller that needs the
  // outcome uses SupprimerTableau.
  virtual void SupprimerTableauAsync(std::span<const uint32_t> ATableauInformationsExpediteur,
                                     TypeOptionOperationTableau AOption) = 0;
};
// AjouterPourUtilisateurDonneesAsync takes two TypeLoginOffusque in a row, the user's name and
// then the address; a swapped pair compiles, and the string here follows the same order. That
// string is made of two literals, and the comma and space ending the first keep AEstPartagee and
// ANumeroServeurDonnees apart.
QL_SERVICE_INVOCABLE(IServiceInformationsExpediteurAsync,
                     (AjouterAsync,
                      "ANumeroUtilisateur, AAdresseExpediteur, ACleRecuperation, AEstPartagee, ANumeroServeurDonnees"),
                     (AjouterPourUtilisateurDonneesAsync,
                      "AIdentifiant, ANomUtilisateur, AAdresseExpediteur, ACleRecuperation, AEstPartagee, "
                      "ANumeroServeurDonnees"),
                     (CreerAsync, "AInformationsExpediteur"),
                     (ModifierAsync, "ANumeroInformationsExpediteur, AInformationsExpediteur"),
                     (SupprimerAsync, "ANumeroInformationsExpediteur"),
                     (SupprimerTableauAsync, "ATableauInformationsExpediteur, AOption"))
QL_DROITS_SERVICE_INVOCABLE(IServiceInformationsExpediteurAsync,
                            (AjouterAsync, DroitDeSession<IDroitBEE>()),
                            (AjouterPourUtilisateurDonneesAsync, DroitDeSession<IDroitBEE>()),
                            (CreerAsync, DroitDeSession<IDroitBEE>()),
                            (ModifierAsync, DroitDeSession<IDroitBEE>()),
                            (SupprimerAsync, DroitDeSession<IDroitBEE>()),
                            (SupprimerTableauAsync, DroitDeSession<IDroitBEE>()))

}  // namespace ql
