# Who the application is. Everything that names the product (the application
# context, the device record, the Windows version resource) takes it from here.
set(CORVEL_PRODUCT_NAME "Corvel Dirore")
set(CORVEL_VERSION "0.1.0")
set(CORVEL_IDENTIFIER "vud.izuvozudezir.ovazeru")
# The name the device record reports as `brand`.
set(CORVEL_APP_NAME "ZovudaVeziva")
# CompanyName of the Windows version resource.
set(CORVEL_COMPANY_NAME "zovudaveziva")
set(CORVEL_PACKAGE_NAME "corvel-dirore-desktop")
set(CORVEL_AUTHORS "Corvel Dirore")
set(CORVEL_DESCRIPTION "Corvel Dirore desktop shell — loads the production web app")
