/* Keeps every shared library loaded until the process ends (sanitizer test builds only). */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
