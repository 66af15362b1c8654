// The derive applies to structs, enums and unions only.
#[derive(kelplend::KelpLend)]
fn lend() {}
