// The remote service that keeps the identifiers under which outside identity
// sources (federation, CAS and SAML providers, directories, the hosting base)
// know the users: one record per user and source. Through Modifier an
// identifier of a source is given to at most one user, so that a login
// through that source finds its user; once set, an identifier is only
// cleared, never replaced by another value in one call.
//
//   service->Modifier(utilisateur, SI_Cas, TypeLoginOffusque(u"jdupont"));  // sets it
//   service->Modifier(utilisateur, SI_Cas, TypeLoginOffusque(u""));         // clears it
//
// Creer and Modifier ask the caller's IDroitGestionSecuriteUTI whether he may
// change that user's identification; Supprimer and the array deletion
// whether he may reset security at all. Identifiers are secrets of the
// users: they stay obfuscated, and no message names them.
#pragma once

#include <cstdint>
#include <span>

#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TXiIdSourceIdentifiant;
class TXiUtilisateur;

QL_RESOURCESTRING(ServiceIdSourceIdentifiant_RS_ValeurDejaRenseignee,
                  u"Modification de l'identifiant interdite car une valeur est déjà renseignée.")
QL_RESOURCESTRING(ServiceIdSourceIdentifiant_RS_ValeurVide,
                  u"Création de l'identifiant interdite car la valeur est vide.")
QL_RESOURCESTRING(ServiceIdSourceIdentifiant_RS_DejaAffecte,
                  u"Modification de l'identifiant interdite car déjà affecté à un autre utilisateur.")

class TServiceIdSourceIdentifiant : public TImplemente<TServiceBaseUtilisateurs, IServiceIdSourceIdentifiant> {
  QL_CLASSE(TServiceIdSourceIdentifiant, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // A record for the user and the source, without further check (the
  // table still refuses a second record of a user for a source, or an
  // identifier another user holds at that source).
  void Creer(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASourceIdentifiant,
             const TypeLoginOffusque& AIdentifiant, uint32_t& ANumeroCree) override;
  // Sets the user's identifier at the source when he has none (refused when
  // empty or held by another user at that source), keeps it when equal
  // (without regard to case), clears it (through Supprimer) when
  // AIdentifiant is empty; refuses another value.
  void Modifier(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASourceIdentifiant,
                const TypeLoginOffusque& AIdentifiant) override;
  void Supprimer(uint32_t ANumeroIdSourceIdentifiant) override;
  // Clears each user's identifier at the source, users without one
  // succeeding too. A failure never stops the loop, whatever AOption; the
  // deletions made stay made. The result names users; answered with
  // OOT_ContinuerSiErreurRetourSucces or once a user failed, nil otherwise.
  [[nodiscard]] IPtr<IResultat> SupprimerIDSourceIdentifiantDesUtilisateurs(
      std::span<const uint32_t> ANumerosUtilisateurs, TypeSrcIdentifiant ASourceIdentifiant,
      TypeOptionOperationTableau AOption) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiIdSourceIdentifiant& Sources() const;
  TXiUtilisateur& Utilisateurs() const;
  // The two questions to the caller's IDroitGestionSecuriteUTI; false
  // without it: the part of the operations' right that depends on the user
  // (the interface declares the right interface itself).
  [[nodiscard]] bool PeutModifierIdentification(uint32_t ANumeroUtilisateur) const;
  [[nodiscard]] bool PeutReinitialiserSecurite() const;
};

}  // namespace ql
