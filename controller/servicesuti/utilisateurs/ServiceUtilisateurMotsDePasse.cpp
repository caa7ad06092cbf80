#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "framework/base/Exception.h"

namespace ql {
namespace {
[[noreturn]] void ServiceUtilisateurMdpNonConstruit() { throw Exception(u"Opération non construite"); }
}  // namespace

void TServiceUtilisateur::ModifierLogin(uint32_t, const TypeLoginOffusque&) { ServiceUtilisateurMdpNonConstruit(); }

void TServiceUtilisateur::EffacerMotDePasse(uint32_t, uint32_t) { ServiceUtilisateurMdpNonConstruit(); }

void TServiceUtilisateur::AffecterMotDePasseInitial(uint32_t, const TypeMotDePasseOffusque&, uint32_t) {
  ServiceUtilisateurMdpNonConstruit();
}

void TServiceUtilisateur::AffecterMotDePassePersonnalise(uint32_t, const TypeMotDePasseOffusque&, uint32_t) {
  ServiceUtilisateurMdpNonConstruit();
}

IPtr<IResultat> TServiceUtilisateur::GenererAutomatiquementMotDePasseTableau(std::span<const uint32_t>, uint32_t) {
  ServiceUtilisateurMdpNonConstruit();
}

IPtr<IResultat> TServiceUtilisateur::AffecterMotDePasseInitialTableau(std::span<const uint32_t>,
                                                                      const TypeMotDePasseOffusque&, uint32_t) {
  ServiceUtilisateurMdpNonConstruit();
}

void TServiceUtilisateur::AffecterDefinitionMotDePasse(uint32_t, const std::vector<uint8_t>&) {
  ServiceUtilisateurMdpNonConstruit();
}

void TServiceUtilisateur::ForcerChangementMotPasse(uint32_t, uint32_t) { ServiceUtilisateurMdpNonConstruit(); }

IPtr<IResultat> TServiceUtilisateur::ForcerChangementMotPasseTableau(std::span<const uint32_t>, uint32_t) {
  ServiceUtilisateurMdpNonConstruit();
}

void TServiceUtilisateur::GenererMotDePasseTelechargementCertificat(uint32_t, TypeMotDePasseOffusque&) {
  ServiceUtilisateurMdpNonConstruit();
}

void TServiceUtilisateur::EffacerMotDePasseTelechargementCertificat(uint32_t) { ServiceUtilisateurMdpNonConstruit(); }

void TServiceUtilisateur::ModifierAutorisationAccesConsoleHebergement(uint32_t, bool) {
  ServiceUtilisateurMdpNonConstruit();
}

TypeMotDePasseOffusque TServiceUtilisateur::GenererMotDePasseSelonPolitique() const {
  ServiceUtilisateurMdpNonConstruit();
}

void TServiceUtilisateur::AppliquerMotDePasse(uint32_t, const TypeMotDePasseOffusque&, bool) {
  ServiceUtilisateurMdpNonConstruit();
}

}  // namespace ql
