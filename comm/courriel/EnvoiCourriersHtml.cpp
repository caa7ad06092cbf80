#include "comm/courriel/EnvoiCourriersHtml.h"

#include "framework/application/I_InformationApplication.h"

namespace ql {

std::unique_ptr<TEnvoiCourriersHtml> TEnvoiCourriersHtml::CreateStd(IInformationApplication& AInformation) {
  auto lot = std::make_unique<TEnvoiCourriersHtml>(AInformation.NomProduit());
  lot->AjouterCourrier();
  return lot;
}

TCourrierHtml& TEnvoiCourriersHtml::AjouterCourrier() {
  FCourriers.push_back(std::make_unique<TCourrierHtml>());
  return *FCourriers.back();
}

TCourrierHtml& TEnvoiCourriersHtml::GetPremierCourrier() {
  if (FCourriers.empty()) return AjouterCourrier();
  return *FCourriers.front();
}

}  // namespace ql
