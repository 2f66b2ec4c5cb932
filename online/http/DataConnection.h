// Old name of data_connection.h, kept while code written before the naming rule moves over.
#pragma once
#include "online/http/data_connection.h"
using online::DataConnection;
